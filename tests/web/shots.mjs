// The pictures of the web version in docs/web/: the menu, level 1, level 68 and the shop, at two
// phone sizes, taken in Debian's Chromium through the page's real touch path.
//   node tests/web/shots.mjs [OUT_FOLDER]   (after bash tools/web.sh --build-only)
import { mkdir } from 'node:fs/promises';
import { resolve } from 'node:path';
import { openPage, phone, startBrowser } from './browser.mjs';

const out = resolve(process.argv[2] || new URL('../../docs/web', import.meta.url).pathname);
const sizes = [{ width: 390, height: 844, scale: 3 }, { width: 412, height: 915, scale: 2.625 }];
const settle = (ms) => new Promise((done) => setTimeout(done, ms));
const waitForScene = (page, name) =>
  page.waitForFunction((scene) => document.documentElement.dataset.scene === scene, name, { timeout: 120000 });

await mkdir(out, { recursive: true });
const session = await startBrowser();
try {
  for (const size of sizes) {
    const device = { ...phone, viewport: { width: size.width, height: size.height }, deviceScaleFactor: size.scale };
    const name = (what) => resolve(out, `${what}-${size.width}x${size.height}.png`);
    const shoot = async (query, what, prepare) => {
      const context = await session.browser.newContext(device);
      const { page, waitForLine } = await openPage(context, `${session.url}${query}`);
      await waitForLine(/\[Boot\] ready$/);
      await prepare(page, waitForLine);
      await page.screenshot({ path: name(what) });
      await context.close();
      console.log(`wrote ${name(what)}`);
    };
    await shoot('&data=fresh', 'menu', async (page) => { await waitForScene(page, 'MainMenu'); await settle(1500); });
    // The shop button is the left one of the row at the bottom of the menu.
    await shoot('&data=fresh', 'shop', async (page) => {
      await waitForScene(page, 'MainMenu');
      await settle(1000);
      await page.touchscreen.tap(size.width * 0.18, size.height * 0.906);
      await settle(2500);
    });
    // Long enough for the bot's first taps, short of its win (level 1 is won in a few seconds).
    for (const [level, playing] of [[1, 3000], [68, 8000]]) {
      await shoot(`&data=fresh&autoplay=${level}&seed=1`, `level${level}`, async (page, waitForLine) => {
        await waitForLine(new RegExp(`\\[AutoPlay\\] Level${String(level).padStart(2, '0')}`), 120000);
        await settle(playing);
      });
    }
  }
} finally {
  await session.close();
}
