// kelpmoor-cli under node. Node makes a piped stdout or stderr non-blocking, and the runtime
// writes them with fs.writeSync: when the reader falls behind, a write fails with EAGAIN and
// the rest of the output is lost although the program exits 0. Such a write waits and goes
// on here instead.
(function () {
  var fs = require('fs');
  var writeSync = fs.writeSync;
  var pause = new Int32Array(new SharedArrayBuffer(4));
  fs.writeSync = function () {
    for (;;) {
      try {
        return writeSync.apply(fs, arguments);
      } catch (e) {
        if (e.code !== 'EAGAIN') throw e;
        Atomics.wait(pause, 0, 0, 1);
      }
    }
  };
})();
