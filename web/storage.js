// Part of the player's script in the page: the home folder (saved games,
// settings, files written by robots, worlds the user opened) is kept in the
// browser's storage. It is read in before the player starts; the player
// asks for a copy back after each file it writes, and copies are made one
// at a time, a request during a copy starting one more after it.
(function () {
  const home = '/home/web_user';
  let copying = false;
  let again = false;
  let waiting = [];

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function () {
    FS.mount(IDBFS, {}, home);
    addRunDependency('storage');
    FS.syncfs(true, function (err) {
      if (err) console.error('vantorel: the saved files could not be read from the browser: ' + err);
      removeRunDependency('storage');
    });
  });

  Module.vtlHome = home;
  Module.vtlStorageChanged = function () {
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.error('vantorel: the files could not be kept in the browser: ' + err);
      if (again) { again = false; Module.vtlStorageChanged(); return; }
      const done = waiting;
      waiting = [];
      done.forEach(function (resolve) { resolve(); });
    });
  };
  // Resolves once every change asked for so far is in the browser's storage.
  Module.vtlStorageSettled = function () {
    if (!copying) return Promise.resolve();
    return new Promise(function (resolve) { waiting.push(resolve); });
  };
})();
