// A small DevTools-protocol client for headless Chromium: the browser is started with
// --remote-debugging-pipe and spoken to over its pipe (JSON messages ended by a NUL byte), so no
// port is opened and no package is needed.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// Flags for a quiet browser that reaches nothing outside this machine, with WebGL 2 on the
// software rasteriser.
export function chromiumFlags(profileDir, width, height) {
  const flags = [
    '--headless=new', `--user-data-dir=${profileDir}`, `--window-size=${width},${height}`,
    '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
    '--no-first-run', '--no-default-browser-check', '--disable-features=Translate,MediaRouter',
    '--remote-debugging-pipe', 'about:blank',
  ];
  // Chromium will not start as root with its sandbox on; as any other user it keeps it.
  if (process.getuid?.() === 0) flags.unshift('--no-sandbox');
  return flags;
}

export class Browser {
  static launch(executable, { width = 1280, height = 720 } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'curbside-chromium-'));
    // Its own process group, so that closing it ends its helper processes too, not only the first.
    const child = spawn(executable, chromiumFlags(profile, width, height), { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
    return new Browser(child, profile);
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    this.exited = new Promise((resolve) => child.on('exit', resolve));
    child.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-20000); });
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end; (end = buffer.indexOf(0)) >= 0; buffer = buffer.subarray(end + 1)) {
        this.dispatch(JSON.parse(buffer.subarray(0, end).toString('utf8')));
      }
    });
    child.on('exit', () => {
      for (const { reject } of this.pending.values()) reject(new Error('the browser exited'));
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const call = this.pending.get(message.id);
      if (!call) return;
      this.pending.delete(message.id);
      if (message.error) call.reject(new Error(message.error.message));
      else call.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  // Resolves with the command's result; fails when the browser has gone or gives no answer within
  // two minutes, with the end of what it wrote to its error stream.
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const fail = (why) => reject(new Error(`${method}: ${why}\n${this.stderr.slice(-3000)}`));
      if (this.child.exitCode !== null || this.child.signalCode !== null) return fail('the browser has exited');
      const timer = setTimeout(() => { this.pending.delete(id); fail('no answer within 120 s'); }, 120000);
      this.pending.set(id, {
        method,
        resolve: (v) => { clearTimeout(timer); resolve(v); },
        reject: (e) => { clearTimeout(timer); fail(e.message); },
      });
      this.child.stdio[3].write(JSON.stringify(message) + '\0', (err) => { if (err) this.pending.get(id)?.reject(err); });
    });
  }

  on(listener) { this.listeners.push(listener); }

  // A page of its own, attached with one session for all its commands and events.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId);
  }

  async close() {
    try { await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]); } catch { /* gone */ }
    if (this.child.exitCode === null && this.child.signalCode === null) this.child.kill('SIGKILL');
    await this.exited;
    // Helpers (the GPU and crash-report processes) can outlive the browser and go on writing to its
    // profile; end the whole group before the profile is removed.
    try { process.kill(-this.child.pid, 'SIGKILL'); } catch { /* the group has gone */ }
    try {
      rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    } catch (e) {
      console.error(`could not remove the browser profile ${this.profile}: ${e.message}`);
    }
  }
}

export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = [];  // every console line of the page, in order
    this.waiters = [];
    browser.on((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled') {
        this.addLine(m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      } else if (m.method === 'Runtime.exceptionThrown') {
        this.addLine(`uncaught: ${m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text}`);
      }
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  addLine(line) {
    this.console.push(line);
    this.waiters = this.waiters.filter((w) => !w.test(line));
  }

  // Resolves with the first console line matching `pattern` from line `from` on; fails after
  // `seconds` with the lines seen, so that a failure shows what the game said.
  waitForLine(pattern, seconds, from = 0) {
    const seen = this.console.slice(from).find((l) => pattern.test(l));
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        reject(new Error(`no console line like ${pattern} within ${seconds} s; the page said:\n${this.console.slice(-40).join('\n')}`));
      }, seconds * 1000);
      const waiter = { test: (line) => { if (!pattern.test(line)) return false; clearTimeout(timer); resolve(line); return true; } };
      this.waiters.push(waiter);
    });
  }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  // A finger's tap at a point of the page, in CSS pixels.
  async tap(x, y) {
    const touchPoints = [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
    await new Promise((r) => setTimeout(r, 80));
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
}
