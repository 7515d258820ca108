// Startup and frame timings of the web version in Debian's Chromium (software WebGL where there
// is no GPU), on the phone viewport of the tests:
//   - navigation to the first drawn frame and to the main menu, median of 5 fresh loads;
//   - level 68 with the bot playing: the intervals between the browser's animation frames over
//     20 seconds, median and p99.
//   node tests/web/measure.mjs   (after bash tools/web.sh --build-only)
import { openPage, phone, startBrowser } from './browser.mjs';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
const waitForScene = (page, name) =>
  page.waitForFunction((scene) => document.documentElement.dataset.scene === scene, name, { timeout: 120000 });

const session = await startBrowser();
try {
  const firstFrame = [];
  const menu = [];
  for (let run = 0; run < 5; run++) {
    const context = await session.browser.newContext(phone);
    const { page } = await openPage(context, `${session.url}&data=fresh`);
    await waitForScene(page, 'MainMenu');
    const marks = await page.evaluate(() => Object.fromEntries(
      ['quarvel-first-frame', 'quarvel-scene-MainMenu'].map((name) => [name, performance.getEntriesByName(name)[0].startTime])));
    firstFrame.push(marks['quarvel-first-frame']);
    menu.push(marks['quarvel-scene-MainMenu']);
    await context.close();
  }
  console.log(`navigation to first frame: median ${median(firstFrame).toFixed(0)} ms (${firstFrame.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`navigation to main menu: median ${median(menu).toFixed(0)} ms (${menu.map((t) => t.toFixed(0)).join(', ')})`);

  const context = await session.browser.newContext(phone);
  const { page, waitForLine } = await openPage(context, `${session.url}&data=fresh&autoplay=68&seed=1`);
  await waitForLine(/\[AutoPlay\] Level68/, 120000);
  const intervals = await page.evaluate(() => new Promise((done) => {
    const seen = [];
    let last = performance.now();
    const end = last + 20000;
    const step = (now) => {
      seen.push(now - last);
      last = now;
      if (now < end) requestAnimationFrame(step);
      else done(seen);
    };
    requestAnimationFrame(step);
  }));
  console.log(`level 68 frame interval over ${intervals.length} frames: median ${median(intervals).toFixed(1)} ms, ` +
    `p99 ${percentile(intervals, 0.99).toFixed(1)} ms`);
  await context.close();
} finally {
  await session.close();
}
