// The page around the game: the canvas fitted to the browser window at a
// whole scale, the start gate (sound may only start with a press), the
// browser's fullscreen, the player's files written through to IndexedDB,
// the homepage opened within the farewell box's OK, and the end. Loaded
// before the game's script (kometrix.js), so that its key listener comes
// before SDL's. The game's side is src/platform/sdl/emscripten/.
'use strict';

(function() {
  const kSceneW = 823, kSceneH = 468;  // the game window and the menu's overhang
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const gate = document.getElementById('gate');
  const gateText = document.getElementById('gate-text');
  const ended = document.getElementById('ended');
  const fullButton = document.getElementById('fullscreen');

  const page = {
    state: 'loading',  // loading, gate, running, ended, failed
    wantFullscreen: false,
    fullscreenChange: -1,  // the player's latest switch not yet taken by the game
    homepage: null,        // while the farewell box is up: what its OK opens
    opened: null,          // opened by the page within the press of OK
    syncing: false,
    syncAgain: false,
    syncs: 0,  // finished writes to IndexedDB
    errors: [],
  };
  window.kometrixPage = page;

  // --- the canvas at the largest whole scale ------------------------------
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const w = stage.clientWidth * ratio, h = stage.clientHeight * ratio;
    const k = Math.max(1, Math.floor(Math.min(w / kSceneW, h / kSceneH)));
    canvas.style.width = (kSceneW * k / ratio) + 'px';
    canvas.style.height = (kSceneH * k / ratio) + 'px';
    page.scale = k;
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', function() {
    fit();
    const on = document.fullscreenElement === stage;
    document.body.classList.toggle('full', on);
    if (page.state === 'running') page.fullscreenChange = on ? 1 : 0;
  });
  fit();

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function() {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(function() {});
    }
  }
  fullButton.addEventListener('click', function(e) {
    toggleFullscreen();
    fullButton.blur();
    e.preventDefault();
  });

  // --- the start gate -------------------------------------------------------
  let swallowUp = null;  // the key whose release belongs to the page's press
  function openGate() {
    page.state = 'running';
    gate.hidden = true;
    // The game makes its audio device with its first sound, which may come
    // after this press: resumed as soon as it is there.
    const resume = setInterval(function() {
      const sdl = Module['SDL2'];
      if (!sdl || !sdl.audioContext) return;
      clearInterval(resume);
      if (sdl.audioContext.state !== 'running') sdl.audioContext.resume();
    }, 20);
    if (page.wantFullscreen && stage.requestFullscreen) stage.requestFullscreen().catch(function() {});
    canvas.focus();
  }
  function swallow(e) {
    e.preventDefault();
    e.stopImmediatePropagation();
  }

  // --- keys: before SDL's listener ------------------------------------------
  // Keys that would scroll the page or move its focus are the game's alone.
  const kGameKeys = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', ' ', 'Spacebar', 'Tab',
                             'Backspace', 'PageUp', 'PageDown', 'Home', 'End', 'Enter']);
  window.addEventListener('keydown', function(e) {
    if (page.state === 'gate') {
      // The browser's own keys (reload, its tools) stay the browser's.
      if (['Shift', 'Control', 'Alt', 'Meta'].includes(e.key) || e.ctrlKey || e.metaKey ||
          /^F\d+$/.test(e.key)) {
        return;
      }
      swallow(e);
      swallowUp = e.code;
      openGate();
      return;
    }
    if (page.state !== 'running') return;
    const isReturn = e.key === 'Enter';
    if (e.key === 'F11' || (isReturn && e.altKey)) {
      swallow(e);
      swallowUp = e.code;
      if (!e.repeat) toggleFullscreen();
      return;
    }
    // The Escape that leaves fullscreen is the page's, never the game's.
    if (e.key === 'Escape' && document.fullscreenElement) {
      swallow(e);
      swallowUp = e.code;
      document.exitFullscreen().catch(function() {});
      return;
    }
    if (kGameKeys.has(e.key)) e.preventDefault();
    if (page.homepage && !e.repeat && (isReturn || e.key === ' ') && !e.altKey && !e.ctrlKey) {
      // OK of the farewell box: the homepage in a new tab, now, within the
      // press (the game answers the box when it next looks).
      page.opened = page.homepage;
      window.open(page.homepage, '_blank', 'noopener');
    }
  }, true);
  window.addEventListener('keyup', function(e) {
    if (swallowUp !== null && e.code === swallowUp) {
      swallowUp = null;
      swallow(e);
    }
  }, true);

  // --- clicks ----------------------------------------------------------------
  gate.addEventListener('mousedown', function(e) {
    if (page.state !== 'gate') return;
    swallow(e);
    openGate();
  });
  // The click on the gate is no click of the game's.
  gate.addEventListener('mouseup', swallow);
  canvas.addEventListener('mousedown', function(e) {
    if (!page.homepage || e.button !== 0) return;
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * kSceneW / r.width);
    const y = Math.floor((e.clientY - r.top) * kSceneH / r.height);
    if (Module['_kometrix_ok_at'](x, y)) {
      page.opened = page.homepage;
      window.open(page.homepage, '_blank', 'noopener');
    }
  }, true);
  canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });

  // --- what the game asks of the page (src/platform/sdl/emscripten/page.cpp) --
  page.startsFullscreen = function(on) { page.wantFullscreen = on; };
  page.takeFullscreenChange = function() {
    const c = page.fullscreenChange;
    page.fullscreenChange = -1;
    return c;
  };
  page.boxShown = function(address) { page.homepage = address; };
  page.boxGone = function() { page.homepage = null; };
  page.openUrl = function(address) {
    if (page.opened === address) {
      page.opened = null;
      return;
    }
    window.open(address, '_blank', 'noopener');
  };
  page.filesChanged = function() {
    // Only over what was read back: writing before that would drop the
    // stored files that were not read yet.
    if (Module['kometrixStorage'] !== 'ready') return;
    if (page.syncing) {
      page.syncAgain = true;
      return;
    }
    page.syncing = true;
    FS.syncfs(false, function(err) {
      page.syncing = false;
      if (err) page.errors.push('IndexedDB: ' + err);
      else page.syncs++;
      if (page.syncAgain) {
        page.syncAgain = false;
        page.filesChanged();
      }
    });
  };
  page.ended = function() {
    page.state = 'ended';
    page.homepage = null;
    if (document.fullscreenElement) document.exitFullscreen().catch(function() {});
    // The game's last picture, dimmed, under the word that it has ended
    // (SDL leaves the canvas empty as it closes its window).
    const last = Module['kometrixLastPicture'];
    if (last) {
      canvas.width = last.width;
      canvas.height = last.height;
      canvas.getContext('2d', {alpha: false}).putImageData(last, 0, 0);
    }
    canvas.classList.add('ended');
    gate.hidden = true;
    ended.hidden = false;
    document.getElementById('restart').focus();
  };
  document.getElementById('restart').addEventListener('click', function() { location.reload(); });

  // --- the module ------------------------------------------------------------
  window.Module = {
    canvas: canvas,
    kometrixPage: page,
    print: function(text) { console.log(text); },
    printErr: function(text) {
      console.warn(text);
      page.errors.push(text);
    },
    setStatus: function(text) {
      if (page.state === 'loading' && text) gateText.textContent = 'Kometrix wird geladen ...';
    },
    onRuntimeInitialized: function() {
      page.state = 'gate';
      gateText.textContent = 'Klicken zum Starten';
      gate.classList.add('ready');
    },
    onAbort: function(what) {
      page.state = 'failed';
      page.errors.push('abort: ' + what);
      gate.hidden = false;
      gateText.textContent = 'Kometrix ist abgestuerzt. Seite neu laden zum Neustart.';
    },
  };
})();
