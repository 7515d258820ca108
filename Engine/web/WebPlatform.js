// The page side of the web platform, run before the program (emscripten's --pre-js). It gives the
// program its command line from the page's query, keeps one game per browser profile, mounts the
// data folder on IndexedDB and stores it when the program asks (WebStorage.h), and measures the
// CSS safe-area insets. The program's worker threads load this file too; they skip it.
if (typeof window === 'object') {
  // "?autoplay=1-2&seed=1&verbose" is "--autoplay 1-2 --seed 1 --verbose"; "data=fresh" starts
  // on an empty data folder. The data folder is always the IndexedDB one.
  const dataFolder = '/data';
  const query = new URLSearchParams(window.location.search);
  let freshData = false;
  Module['arguments'] = ['--data-dir', dataFolder];
  for (const [name, value] of query) {
    if (name === 'data') {
      if (value === 'fresh') freshData = true;
      else console.error(`[Web] data=${value} is not known; data=fresh starts on an empty data folder`);
      continue;
    }
    Module['arguments'].push('--' + name);
    if (value !== '') Module['arguments'].push(value);
  }

  const removeAll = (folder) => {
    for (const name of FS.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const path = folder + '/' + name;
      if (FS.isDir(FS.stat(path).mode)) {
        removeAll(path);
        FS.rmdir(path);
      } else {
        FS.unlink(path);
      }
    }
  };

  // Stores the data folder in IndexedDB, one store at a time; a request during a store starts
  // another after it, so the last write is always stored. "[Storage] stored" follows each.
  const storage = {running : false, again : false, stores : 0, ended : false};
  storage.store = () => {
    if (storage.running) {
      storage.again = true;
      return;
    }
    storage.running = true;
    FS.syncfs(false, (error) => {
      storage.running = false;
      if (error) {
        console.error('[Storage] cannot store the data folder in IndexedDB: ' + error);
      } else {
        storage.stores++;
        console.log(`[Storage] stored (${storage.stores})`);
      }
      if (storage.again) {
        storage.again = false;
        storage.store();
      }
    });
  };
  // Nothing written is waiting to be stored (the page's tests wait for this before a reload).
  storage.idle = () => !storage.running && !storage.again;
  storage.quit = () => {
    storage.ended = true;
    if (Module['onGameEnded']) Module['onGameEnded']();
  };
  Module['quarvelStorage'] = storage;

  // env(safe-area-inset-*) as CSS pixels, for side 0 left, 1 bottom, 2 right, 3 top.
  Module['quarvelSafeArea'] = (side) => {
    const probe = document.createElement('div');
    probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
                          'padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
                          'env(safe-area-inset-bottom) env(safe-area-inset-left)';
    document.body.appendChild(probe);
    const style = getComputedStyle(probe);
    const value = [ style.paddingLeft, style.paddingBottom, style.paddingRight, style.paddingTop ][side];
    probe.remove();
    return parseFloat(value) || 0;
  };

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(() => {
    // One game at a time: a second tab would race the first on the save file. The lock is held
    // for the page's life and given up by the browser when the tab goes.
    addRunDependency('quarvel-single-instance');
    navigator.locks.request('quarvel-game', {ifAvailable : true}, (lock) => {
      if (!lock) {
        console.warn('[Web] The game is open in another tab; this one changes nothing.');
        if (Module['onOtherInstance']) Module['onOtherInstance']();
        return undefined;
      }
      removeRunDependency('quarvel-single-instance');
      return new Promise(() => {});
    });

    FS.mkdir(dataFolder);
    FS.mount(IDBFS, {}, dataFolder);
    addRunDependency('quarvel-data');
    FS.syncfs(true, (error) => {
      if (error) console.error('[Storage] cannot read the data folder from IndexedDB: ' + error);
      if (freshData) removeAll(dataFolder);
      removeRunDependency('quarvel-data');
    });
  });
}
