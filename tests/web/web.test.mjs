// The web version in a real browser: Debian's Chromium, a phone's viewport with touch, the page
// served as tools/web.sh serves it. Needs build-web/site (bash tools/web.sh --build-only).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, phone, startBrowser } from './browser.mjs';

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

const botLine = (level) => new RegExp(`^\\{"level":${level},`);
const waitForScene = (page, name) =>
  page.waitForFunction((scene) => document.documentElement.dataset.scene === scene, name, { timeout: 120000 });
// The save file as the game sees it, in the data folder the page restored from IndexedDB.
const readSave = (page) => page.evaluate(() => JSON.parse(Module.FS.readFile('/data/quarvel_save.json', { encoding: 'utf8' })));

test('the page boots to "[Boot] ready" and the main menu, filling the phone screen in device pixels', async () => {
  const context = await session.browser.newContext(phone);
  const { page, waitForLine } = await openPage(context, `${session.url}&data=fresh`);
  await waitForLine(/\[Boot\] ready$/);
  await waitForScene(page, 'MainMenu');
  const layout = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    return {
      canvas: [canvas.width, canvas.height],
      scrolls: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
      message: document.getElementById('message').textContent,
    };
  });
  assert.deepEqual(layout, { canvas: [390 * 3, 844 * 3], scrolls: false, message: '' });
  await context.close();
});

test('the bot wins levels 1 and 2 through touch events, and the progress is kept across a reload', async () => {
  const context = await session.browser.newContext(phone);
  // Counts the touches the canvas receives: the bot's presses must arrive as browser events.
  await context.addInitScript(() => {
    window.touchesSeen = 0;
    addEventListener('touchstart', () => { window.touchesSeen++; }, true);
  });
  const { page, lines, waitForLine } = await openPage(context, `${session.url}&autoplay=1-2&seed=1&data=fresh`);
  const reports = [];
  for (const level of [1, 2]) reports.push(JSON.parse(await waitForLine(botLine(level), 240000)));
  assert.deepEqual(reports.map((r) => [r.level, r.result]), [[1, 'win'], [2, 'win']]);
  const taps = reports.reduce((sum, r) => sum + r.taps, 0);
  assert.ok(await page.evaluate(() => window.touchesSeen) >= taps, 'every tap arrived as a touch event');

  // Once everything written is stored, a reload finds it: the same record, and a menu in which
  // level 3 is open (the bot presses its button instead of handing the level over).
  await waitForLine(/\[Web\] The game has ended\.$/);
  await page.waitForFunction(() => Module.quarvelStorage.idle());
  const before = await readSave(page);
  const ended = lines.length;
  await page.goto(`${session.url}&autoplay=3&seed=1`);
  await waitForLine(/\[Boot\] ready$/, 120000, ended);
  const after = await readSave(page);
  assert.deepEqual(after, before);
  assert.ok(after.coins > 0);
  assert.deepEqual([after.unlockedLevels, after.bestBeatenLevel], [3, 1]);
  await waitForLine(/\[AutoPlay\] Level03: pressed in the menu$/, 120000, ended);
  await context.close();
});

test('a save reported stored survives a reload straight after it', async () => {
  const context = await session.browser.newContext(phone);
  const { page, lines, waitForLine } = await openPage(context, `${session.url}&autoplay=1&seed=1&data=fresh`);
  await waitForLine(/\[AutoPlay\] Level01: win at frame/, 240000);
  // The win's save is written by now; reload the moment a store after it is reported and
  // nothing else is waiting.
  const storedBefore = await page.evaluate(() => Module.quarvelStorage.stores);
  await page.waitForFunction((count) => Module.quarvelStorage.stores > count && Module.quarvelStorage.idle(), storedBefore,
    { polling: 'raf' });
  const from = lines.length;
  await page.goto(session.url);
  await waitForLine(/\[Boot\] ready$/, 120000, from);
  const save = await readSave(page);
  assert.ok(save.coins > 0, `coins ${save.coins}`);
  assert.equal(save.bestBeatenLevel, 0);
  await context.close();
});

// Where the taps land on the phone viewport (CSS pixels): the menu's Shop and Gift Code buttons,
// the first coin pack's price, the payment sheet's Buy button, the gift code panel's field and
// its Claim button.
const taps = { shop: [70, 765], firstPack: [89, 301], buy: [272, 509], giftCode: [195, 765], codeField: [195, 402],
  claim: [195, 494] };

test('a pack bought on the payment sheet with taps grants once, also across a reload in the middle', async () => {
  const context = await session.browser.newContext(phone);
  const { page, lines, waitForLine } = await openPage(context, `${session.url}&data=fresh`);
  await waitForScene(page, 'MainMenu');
  // Each tap waits for the panel or sheet it opens to have come in.
  for (const name of ['shop', 'firstPack', 'buy']) {
    await page.touchscreen.tap(...taps[name]);
    await page.waitForTimeout(1500);
  }
  // Reload as soon as the purchase has started and its state is stored: the game must finish it
  // after the reload (or have finished it before), and grant it once.
  await waitForLine(/purchase started: coins_500$/, 60000);
  await page.waitForFunction(() => Module.quarvelStorage.idle(), null, { polling: 'raf' });
  let from = lines.length;
  await page.goto(session.url);
  await waitForLine(/\[Boot\] ready$/, 120000, from);
  await waitForLine(/\[Purchase\] finished .*state=consumed$/, 60000, 0);
  await page.waitForFunction(() => Module.quarvelStorage.idle(), null, { polling: 'raf' });
  const granted = await readSave(page);
  assert.equal(granted.coins, 500);

  // Once more: nothing is granted again.
  from = lines.length;
  await page.goto(session.url);
  await waitForLine(/\[Boot\] ready$/, 120000, from);
  await page.waitForTimeout(3000);
  const after = await readSave(page);
  assert.equal(after.coins, 500);
  assert.deepEqual(after.grantedTransactions, granted.grantedTransactions);
  assert.equal(lines.filter((line) => /\[Purchase\] verified coins_500 granted=True/.test(line)).length, 1);
  await context.close();
});

test('a gift code typed on the on-screen keyboard is redeemed', async () => {
  const context = await session.browser.newContext(phone);
  const { page, waitForLine } = await openPage(context, `${session.url}&data=fresh`);
  await waitForScene(page, 'MainMenu');
  await page.touchscreen.tap(...taps.giftCode);
  await page.waitForTimeout(1500);
  await page.touchscreen.tap(...taps.codeField);
  // The focused field gives the page's keyboard box the focus: a phone opens its keyboard there.
  await page.waitForFunction(() => document.activeElement?.id === 'quarvel-keyboard');
  await page.keyboard.type('WELCOME', { delay: 50 });
  await page.touchscreen.tap(...taps.claim);
  await waitForLine(/redemption .* finished$/, 60000);
  await page.waitForFunction(() => Module.quarvelStorage.idle(), null, { polling: 'raf' });
  assert.equal((await readSave(page)).coins, 200);
  await context.close();
});

test('a second tab on the same origin is refused and changes nothing', async () => {
  const context = await session.browser.newContext(phone);
  const first = await openPage(context, `${session.url}&data=fresh`);
  await first.waitForLine(/\[Boot\] ready$/);
  const second = await openPage(context, session.url);
  await second.waitForLine(/open in another tab/, 60000);
  await second.page.waitForFunction(() => document.getElementById('message').textContent.includes('open in another tab'));
  assert.ok(!second.lines.some((line) => line.startsWith('[Boot]') || line.startsWith('[Storage]')));
  // The first tab plays on: it still answers and its game still runs frames.
  await waitForScene(first.page, 'MainMenu');
  await context.close();
});
