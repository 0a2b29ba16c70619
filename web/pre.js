// The page's side of the game's storage. The data folder (saves, preferences) lives in
// IndexedDB: read before main() starts, written back after every file the game renames into
// place (each save and each preference write is a write-then-rename) and when the page asks
// (tab hidden, page closing).
var kelpmoorDataDir = '/kelpmoor';
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['KELPMOOR_DATA_DIR'] = kelpmoorDataDir;
  FS.mkdir(kelpmoorDataDir);
  FS.mount(IDBFS, {}, kelpmoorDataDir);
  addRunDependency('kelpmoor-data');
  FS.syncfs(true, function (err) {
    if (err) {
      console.error('kelpmoor: the stored game could not be read: ' + err);
    }
    removeRunDependency('kelpmoor-data');
  });
  var inData = function (path) {
    return String(path).indexOf(kelpmoorDataDir + '/') === 0;
  };
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var result = rename.apply(FS, arguments);
    if (inData(to)) {
      Module['kelpmoorFlush']();
    }
    return result;
  };
  var unlink = FS.unlink;
  FS.unlink = function (path) {
    var result = unlink.apply(FS, arguments);
    if (inData(path)) {
      Module['kelpmoorFlush']();
    }
    return result;
  };
});

// One write-back at a time; a request during one runs once more after it. `kelpmoorFlushed`
// counts the finished ones (the web test waits on it).
Module['kelpmoorFlushed'] = 0;
Module['kelpmoorFlushing'] = false;
var kelpmoorFlushAgain = false;
Module['kelpmoorFlush'] = function () {
  if (Module['kelpmoorFlushing']) {
    kelpmoorFlushAgain = true;
    return;
  }
  Module['kelpmoorFlushing'] = true;
  FS.syncfs(false, function (err) {
    if (err) {
      console.error('kelpmoor: the game could not be stored: ' + err);
    }
    Module['kelpmoorFlushed']++;
    Module['kelpmoorFlushing'] = false;
    if (kelpmoorFlushAgain) {
      kelpmoorFlushAgain = false;
      Module['kelpmoorFlush']();
    }
  });
};
