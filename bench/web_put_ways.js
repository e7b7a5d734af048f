'use strict';
// The ways of putting the stage's changed rectangles on a canvas, for bench/web_bench.mjs
// to measure against each other in each engine: the page's frame loop at the fast speed
// with one way swapped in, named by ?way=. web/page.js uses the way the figures chose.
(() => {
  const way = new URLSearchParams(location.search).get('way');
  const stage = document.querySelector('canvas');
  const { width, height } = stage;

  function context2d(options) {
    const context = stage.getContext('2d', { alpha: false, ...options });
    context.imageSmoothingEnabled = false;
    return context;
  }

  // Each way takes the module and gives the routine that puts a frame's rectangles.
  const ways = {
    // One putImageData a rectangle.
    rects: (image, options = {}) => {
      const context = context2d(options);
      return (rects) => {
        for (let i = 0; i < rects.length; i += 4) {
          context.putImageData(image, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
        }
      };
    },
    // One putImageData of the rectangles' bounding box.
    box: (image, options = {}) => {
      const context = context2d(options);
      return (rects) => {
        let left = width, top = height, right = 0, bottom = 0;
        for (let i = 0; i < rects.length; i += 4) {
          left = Math.min(left, rects[i]);
          top = Math.min(top, rects[i + 1]);
          right = Math.max(right, rects[i] + rects[i + 2]);
          bottom = Math.max(bottom, rects[i + 1] + rects[i + 3]);
        }
        context.putImageData(image, 0, 0, left, top, right - left, bottom - top);
      };
    },
    // The same in a canvas that the engine keeps in memory rather than on the GPU.
    'memory-rects': (image) => ways.rects(image, { willReadFrequently: true }),
    'memory-box': (image) => ways.box(image, { willReadFrequently: true }),
    // Either canvas, shown apart from the page's own frames where the engine can: Chromium
    // hands such a canvas's frames to its display compositor itself.
    'desynchronized-rects': (image) => ways.rects(image, { desynchronized: true }),
    'desynchronized-memory-rects': (image) =>
      ways.rects(image, { willReadFrequently: true, desynchronized: true }),
    // An ImageBitmap a rectangle, drawn when it is ready.
    bitmap: (image) => {
      const context = context2d({});
      return (rects) => {
        for (let i = 0; i < rects.length; i += 4) {
          const [x, y] = [rects[i], rects[i + 1]];
          createImageBitmap(image, x, y, rects[i + 2], rects[i + 3]).then((bitmap) => {
            context.drawImage(bitmap, x, y);
            bitmap.close();
          });
        }
      };
    },
    // A WebGL 2 texture of the stage, each rectangle updated straight from the module's
    // memory, drawn over the whole canvas with nearest filtering.
    webgl: (image) => {
      const gl = stage.getContext('webgl2', { alpha: false, antialias: false, depth: false });
      if (!gl) throw new Error('no WebGL 2');
      const shader = (type, source) => {
        const s = gl.createShader(type);
        gl.shaderSource(s, source);
        gl.compileShader(s);
        return s;
      };
      const program = gl.createProgram();
      gl.attachShader(program, shader(gl.VERTEX_SHADER, `attribute vec2 p; varying vec2 t;
        void main() { t = vec2(p.x + 1.0, 1.0 - p.y) * 0.5; gl_Position = vec4(p, 0.0, 1.0); }`));
      gl.attachShader(program, shader(gl.FRAGMENT_SHADER, `precision mediump float; varying vec2 t;
        uniform sampler2D s; void main() { gl_FragColor = texture2D(s, t); }`));
      gl.linkProgram(program);
      gl.useProgram(program);
      gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
      gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
      for (const parameter of [gl.TEXTURE_MIN_FILTER, gl.TEXTURE_MAG_FILTER]) {
        gl.texParameteri(gl.TEXTURE_2D, parameter, gl.NEAREST);
      }
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      gl.pixelStorei(gl.UNPACK_ROW_LENGTH, width);
      const bytes = new Uint8Array(image.data.buffer, image.data.byteOffset, image.data.length);
      return (rects) => {
        for (let i = 0; i < rects.length; i += 4) {
          gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, rects[i]);
          gl.pixelStorei(gl.UNPACK_SKIP_ROWS, rects[i + 1]);
          gl.texSubImage2D(gl.TEXTURE_2D, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3],
                           gl.RGBA, gl.UNSIGNED_BYTE, bytes);
        }
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      };
    },
  };

  const wasm = document.querySelector('script[data-wasm]').dataset.wasm;
  createAnimatsiya({ locateFile: () => wasm }).then((module) => {
    module._animatsiya_start(0, 0, 0, performance.now());
    module._animatsiya_choose_speed(1, performance.now());
    const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, module._animatsiya_pixels(), width * height * 4);
    let put;
    try {
      put = ways[way](new ImageData(pixels, width, height));
    } catch (error) {
      window.benchFailed = error.message;
      return;
    }
    window.benchFrames = 0;
    const present = () => {
      const count = module._animatsiya_present();
      if (count > 0) put(new Int32Array(module.HEAPU8.buffer, module._animatsiya_rects(), count * 4));
    };
    const frame = () => {
      module._animatsiya_run_due_ticks(performance.now());
      present();
      ++window.benchFrames;
      requestAnimationFrame(frame);
    };
    present();
    requestAnimationFrame(frame);
    window.animatsiya = { get ticks() { return module._animatsiya_ticks(); } };
  });
})();
