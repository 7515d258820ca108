// What the browser tests share: the site served on a free port, Debian's Chromium (or the one
// QUARVEL_CHROMIUM names) driven by playwright-core with a phone's viewport and touch, and the
// console lines each page prints.
import { chromium } from 'playwright-core';
import { existsSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const siteFolder = resolve(here, '../../build-web/site');

// A phone in portrait: 390 × 844 CSS pixels at 3 device pixels each, with touch.
export const phone = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/156.0.0.0 Mobile Safari/537.36',
};

function chromiumPath() {
  const candidates = [process.env.QUARVEL_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'];
  const found = candidates.find((path) => path && existsSync(path));
  if (!found) throw new Error('no Chromium found: install Debian\'s chromium or set QUARVEL_CHROMIUM');
  return found;
}

export async function startBrowser() {
  if (!existsSync(resolve(siteFolder, 'index.html'))) {
    throw new Error(`${siteFolder} has no index.html: build it with bash tools/web.sh --build-only`);
  }
  const server = await serve(siteFolder, 0);
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    // WebGL2 on the CPU (SwiftShader) where there is no GPU; no calls out of this machine.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--disable-quic', '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows'],
  });
  // The pages run with --verbose: the tests follow the boot, purchases and redemptions by the lines
  // those services write, which a player's console shows only when asked for. Add options with '&'.
  const url = `http://127.0.0.1:${server.address().port}/?verbose`;
  return {
    browser,
    url,
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
    },
  };
}

// A page whose console lines are collected; waitForLine resolves with the first line (from the
// given index on) that matches.
export async function openPage(context, address) {
  const page = await context.newPage();
  const lines = [];
  const waiters = [];
  page.on('console', (message) => {
    const text = message.text();
    lines.push(text);
    if (process.env.QUARVEL_WEB_ECHO) console.log(`  [page] ${text}`);
    for (const waiter of [...waiters]) {
      if (waiter.pattern.test(text)) {
        waiters.splice(waiters.indexOf(waiter), 1);
        waiter.done(text);
      }
    }
  });
  page.on('pageerror', (error) => {
    lines.push(`pageerror: ${error.message}`);
    if (process.env.QUARVEL_WEB_ECHO) console.log(`  [page] pageerror: ${error.message}`);
  });
  const waitForLine = (pattern, timeoutMs = 120000, from = 0) => {
    const earlier = lines.slice(from).find((line) => pattern.test(line));
    if (earlier) return Promise.resolve(earlier);
    return new Promise((done, fail) => {
      const timer = setTimeout(() => {
        fail(new Error(`no console line matched ${pattern} within ${timeoutMs} ms; the last lines:\n` +
          lines.slice(-15).join('\n')));
      }, timeoutMs);
      waiters.push({ pattern, done: (line) => { clearTimeout(timer); done(line); } });
    });
  };
  if (address) await page.goto(address);
  return { page, lines, waitForLine };
}
