'use strict';
// The browser adapter: the menus, the frame loop and the stage canvas around the module,
// which holds the whole animation and Timer1's schedule.
(() => {
  const stage = document.getElementById('stage');
  const room = document.querySelector('main');
  const bar = document.querySelector('[role="menubar"]');

  // The menu bar works as a desktop one: a click or a tap opens a menu and a choice or a
  // click or tap elsewhere closes it; from the keyboard, Tab or a lone Alt reaches it, the
  // arrows move, Enter or Space chooses, Escape backs out.
  let onChoose = () => {};
  const tops = [...bar.querySelectorAll(':scope > li > [role="menuitem"]')];
  const menuOf = (top) => top.nextElementSibling;
  const itemsOf = (top) => [...menuOf(top).querySelectorAll('[role="menuitem"]')];
  let openTop = null;

  function focusTop(top) {
    for (const t of tops) t.tabIndex = t === top ? 0 : -1;
    top.focus();
  }

  function openMenu(top, focusAt) {
    if (openTop !== top) closeMenu();
    openTop = top;
    top.setAttribute('aria-expanded', 'true');
    menuOf(top).hidden = false;
    for (const t of tops) t.tabIndex = t === top ? 0 : -1;
    const items = itemsOf(top);
    if (focusAt === 'first') items[0].focus();
    else if (focusAt === 'last') items[items.length - 1].focus();
    else top.focus();
  }

  function closeMenu() {
    if (openTop === null) return;
    openTop.setAttribute('aria-expanded', 'false');
    menuOf(openTop).hidden = true;
    openTop = null;
  }

  function leaveBar() {
    closeMenu();
    if (bar.contains(document.activeElement)) document.activeElement.blur();
  }

  function choose(item) {
    leaveBar();
    onChoose(item);
  }

  function step(list, from, by) {
    return list[(list.indexOf(from) + by + list.length) % list.length];
  }

  for (const top of tops) {
    top.addEventListener('click', () => {
      if (openTop === top) leaveBar();
      else openMenu(top, null);
    });
    // With a menu open, pointing at the other one opens it instead. A finger points only
    // as it taps, and the tap itself opens the menu.
    top.addEventListener('pointerenter', (event) => {
      if (event.pointerType === 'mouse' && openTop !== null && openTop !== top) openMenu(top, null);
    });
    for (const item of itemsOf(top)) {
      item.addEventListener('click', () => choose(item));
      item.addEventListener('pointerenter', (event) => {
        if (event.pointerType === 'mouse') item.focus();
      });
    }
  }

  document.addEventListener('pointerdown', (event) => {
    if (!bar.contains(event.target)) leaveBar();
  });
  bar.addEventListener('focusout', (event) => {
    if (!bar.contains(event.relatedTarget)) closeMenu();
  });

  bar.addEventListener('keydown', (event) => {
    const here = document.activeElement;
    const top = tops.includes(here) ? here : null;
    const inMenu = top === null && openTop !== null;
    const items = openTop !== null ? itemsOf(openTop) : [];
    let handled = true;
    switch (event.key) {
      case 'ArrowLeft':
      case 'ArrowRight': {
        const by = event.key === 'ArrowRight' ? 1 : -1;
        const next = step(tops, top || openTop, by);
        if (inMenu) openMenu(next, 'first');
        else if (openTop !== null) openMenu(next, null);
        else focusTop(next);
        break;
      }
      case 'ArrowDown':
        if (inMenu) step(items, here, 1).focus();
        else openMenu(top, 'first');
        break;
      case 'ArrowUp':
        if (inMenu) step(items, here, -1).focus();
        else openMenu(top, 'last');
        break;
      case 'Home':
      case 'End':
        if (inMenu) (event.key === 'Home' ? items[0] : items[items.length - 1]).focus();
        else focusTop(event.key === 'Home' ? tops[0] : tops[tops.length - 1]);
        break;
      case 'Enter':
      case ' ':
        if (inMenu) choose(here);
        else openMenu(top, 'first');
        break;
      case 'Escape':
        if (inMenu) {
          const was = openTop;
          closeMenu();
          focusTop(was);
        } else if (openTop !== null) {
          closeMenu();
        } else {
          leaveBar();
        }
        break;
      case 'Tab':
        closeMenu();
        handled = false;
        break;
      default:
        handled = false;
    }
    if (handled) event.preventDefault();
  });

  // A lone press and release of Alt moves into the menu bar and out again.
  let altAlone = false;
  document.addEventListener('keydown', (event) => { altAlone = event.key === 'Alt'; }, true);
  document.addEventListener('keyup', (event) => {
    if (event.key !== 'Alt' || !altAlone) return;
    altAlone = false;
    event.preventDefault();
    if (bar.contains(document.activeElement)) leaveBar();
    else focusTop(tops[0]);
  }, true);
  document.addEventListener('pointerdown', () => { altAlone = false; }, true);

  function showMessage() {
    stage.hidden = true;
    bar.hidden = true;
    document.getElementById('no-wasm').hidden = false;
  }

  // ?seed=N makes every reseed follow from N, as the trace tool's --seed does. Anything
  // else there is said on a line under the menu bar and in the console, and the page plays
  // as it does without a seed.
  const notice = document.getElementById('notice');
  function seedFromUrl() {
    const text = new URLSearchParams(location.search).get('seed');
    if (text === null) return null;
    if (!/^[0-9]+$/.test(text) || BigInt(text) >= 2n ** 64n) {
      const words = `seed «${text}» — не целое число от 0 до 2⁶⁴ − 1, поэтому прогон не повторится.`;
      notice.textContent = words;
      notice.title = words;
      notice.hidden = false;
      console.warn(words);
      return null;
    }
    const seed = BigInt(text);
    return { high: Number(seed >> 32n), low: Number(seed & 0xffffffffn) };
  }

  // The room under the menu bar (and the notice, when there is one) on the screen as it
  // is now, in whole device pixels: x, y, width and height.
  function roomInDevicePixels(ratio) {
    const box = room.getBoundingClientRect();
    const right = Math.min(box.right, document.documentElement.clientWidth);
    const bottom = Math.min(box.bottom, window.innerHeight);
    const x = Math.ceil(box.left * ratio - 1e-6);
    const y = Math.ceil(box.top * ratio - 1e-6);
    return [x, y, Math.floor(right * ratio + 1e-6) - x, Math.floor(bottom * ratio + 1e-6) - y];
  }

  // Calls place now and whenever the room may have changed. The room is as tall as the
  // visible page (100dvh), so the one observer of its size sees the window or the browser's
  // tool bars resize, the phone turn and the notice come, once each, after the browser has
  // laid the page out; a zoom or a move to another screen changes the device pixel ratio.
  function watchRoom(place) {
    place();
    new ResizeObserver(place).observe(room);
    const watchRatio = () => {
      const query = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
      query.addEventListener('change', () => { place(); watchRatio(); }, { once: true });
    };
    watchRatio();
  }

  // While the page plays and is seen, the screen stays on, as it does for a video. The
  // lock goes when the page is hidden and is asked for again when it is seen. A browser
  // without the Screen Wake Lock API, or one that refuses it (to save the battery, say),
  // plays all the same.
  let wakeLock = null;
  let asking = false;
  async function keepScreenOn() {
    if (!navigator.wakeLock || document.visibilityState !== 'visible' || wakeLock || asking) return;
    asking = true;
    try {
      const lock = await navigator.wakeLock.request('screen');
      lock.addEventListener('release', () => {
        if (wakeLock === lock) wakeLock = null;
      });
      wakeLock = lock;
      if (document.visibilityState !== 'visible') letScreenSleep();
    } catch {
      // Refused: the page plays without it.
    } finally {
      asking = false;
    }
  }
  function letScreenSleep() {
    const lock = wakeLock;
    wakeLock = null;
    lock?.release().catch(() => {});
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') keepScreenOn();
    else letScreenSleep();
  });

  // The stage is an image to a screen reader, named after the scene it plays: the caption
  // of the scene's item in "Меню".
  function nameStage(scene) {
    stage.setAttribute('aria-label', bar.querySelector(`[data-scene="${scene}"]`).textContent);
  }

  function run(module) {
    const seed = seedFromUrl();
    module._animatsiya_start(seed ? 1 : 0, seed ? seed.high : 0, seed ? seed.low : 0,
                             performance.now());
    nameStage(module._animatsiya_scene());

    // The page writes the stage's pixels from memory and never draws, so the canvas is
    // kept in memory too (willReadFrequently) rather than on the GPU: WebKitGTK then puts
    // the rectangles for a fraction of what its GPU canvas costs it, and Chromium and
    // Firefox cost the same either way (bench/web_bench.mjs --puts). Chromium hands a
    // desynchronized canvas's frames to its display compositor itself, which spares its
    // page compositor a copy of the canvas a frame: 2 to 3 points of a core at the fast
    // speed; the other engines take no notice of it. One put a rectangle: a bounding box
    // puts more pixels than it saves calls in every engine.
    const context = stage.getContext('2d', { alpha: false, willReadFrequently: true,
                                             desynchronized: true });
    // A view of the module's canvas-ordered stage picture at the factor it is composed at:
    // putting a rectangle of it copies that rectangle alone. The module's memory never
    // grows, so the view stays valid.
    const [stageWidth, stageHeight] = [stage.width, stage.height];
    let factor = 0;
    let image = null;

    function present() {
      const count = module._animatsiya_present();
      if (count === 0) return;
      const rects = new Int32Array(module.HEAPU8.buffer, module._animatsiya_rects(), count * 4);
      const k = factor;
      for (let i = 0; i < rects.length; i += 4) {
        context.putImageData(image, 0, 0, rects[i] * k, rects[i + 1] * k, rects[i + 2] * k,
                             rects[i + 3] * k);
      }
    }

    // The module lays the stage out in the room (pixels/stage_layout.h): where it stands
    // in device pixels, and how many device pixels a stage pixel is composed at. A canvas
    // of another factor is made anew and gets the whole stage at once. The browser enlarges
    // it to its place by a whole factor, never smoothed, or smooths it to any other size.
    function placeStage() {
      const ratio = window.devicePixelRatio || 1;
      const at = module._animatsiya_lay_out(...roomInDevicePixels(ratio), ratio);
      const [x, y, width, height, k] = new Int32Array(module.HEAPU8.buffer, at, 5);
      if (k !== factor) {
        factor = k;
        stage.width = stageWidth * k;
        stage.height = stageHeight * k;
        const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, module._animatsiya_pixels(),
                                             stage.width * stage.height * 4);
        image = new ImageData(pixels, stage.width, stage.height);
        present();
      }
      stage.style.left = `${x / ratio}px`;
      stage.style.top = `${y / ratio}px`;
      stage.style.width = `${width / ratio}px`;
      stage.style.height = `${height / ratio}px`;
      const times = width / stage.width;
      const whole = Number.isInteger(times) && height === stage.height * times;
      stage.style.imageRendering = whole ? '' : 'auto';
    }
    watchRoom(placeStage);
    stage.hidden = false;
    keepScreenOn();

    // Browsers fire timers no faster than every few milliseconds, so each animation frame
    // runs every tick that fell due since the last one, in order; the module skips the
    // backlog of a hidden tab or a stall as Timer1 does.
    let first = true;
    function frame() {
      module._animatsiya_run_due_ticks(performance.now());
      present();
      if (first) {
        first = false;
        performance.mark('animatsiya-first-frame');
      }
      requestAnimationFrame(frame);
    }
    present();
    requestAnimationFrame(frame);

    // A command comes after the ticks that fell due before it.
    onChoose = (item) => {
      if (item.dataset.scene) {
        module._animatsiya_choose_scene(Number(item.dataset.scene), performance.now());
        nameStage(module._animatsiya_scene());
      }
      if (item.dataset.speed) {
        module._animatsiya_choose_speed(item.dataset.speed === 'fast' ? 1 : 0, performance.now());
      }
    };

    // For tests: what the page has done, read-only.
    Object.defineProperty(window, 'animatsiya', {
      value: Object.freeze({
        get ticks() { return module._animatsiya_ticks(); },
        get scene() { return module._animatsiya_scene(); },
        get interval() { return module._animatsiya_interval(); },
        // Whether the page holds the screen on.
        get screenKeptOn() { return wakeLock !== null; },
      }),
      writable: false,
      configurable: false,
    });
  }

  // Where the module's WebAssembly is: inside the page itself when it is the one-file
  // edition, else in the file the module's script names (its name carries a hash of its
  // contents).
  function moduleOptions() {
    const inline = document.getElementById('animatsiya-wasm');
    if (inline) {
      return { wasmBinary: Uint8Array.from(atob(inline.textContent.trim()), (c) => c.charCodeAt(0)) };
    }
    const wasm = document.querySelector('script[data-wasm]').dataset.wasm;
    return { locateFile: () => wasm };
  }

  // After one visit the site opens and plays without the network (see service-worker.js).
  // A page opened from disk has no worker and needs none.
  if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
    navigator.serviceWorker.register('service-worker.js').catch((error) => {
      console.warn(`Анимация не сохранится для работы без сети: ${error.message}`);
    });
  }

  if (typeof WebAssembly !== 'object' || typeof createAnimatsiya !== 'function') {
    showMessage();
    return;
  }
  createAnimatsiya(moduleOptions()).then(run, showMessage);
})();
