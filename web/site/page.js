// The page. Decoding a picture is the browser's work; graying it over the
// background (for the colour machines, laying it there in colour), scaling,
// dithering, slicing or quantising it and writing the machine's file (PIC or
// MBM) are the project's own C++, compiled into
// psion.wasm, the same as inkroad's. Nothing here sends a request.
'use strict';

// The numbers the page keeps to and shows come from the module, once it
// is loaded (readLimits), so that the page states no rule of its own.
const kScreen = { width: 0, height: 0 };
const kLimits = { minLower: 0, maxLower: 0, maxUpper: 0, side: 0, bitmapBytes: 0 };
const $ = (id) => document.getElementById(id);

let psion = null;  // the module, once loaded
const writer = {
  source: null, name: '', width: 0, height: 0, gray: null, url: null, turn: 0, machine: 0,
  whole: null,  // the upright gray picture before scaling, for an icon
  colour: false,  // gray holds red, green and blue a pixel: the machine shows colour
  coverage: null,  // how much of each pixel shows, scaled as `gray`, for an MBM's masks
};
// The reading is kept, with how much of it is shown, for the rest on request.
const reader = {
  name: '', bytes: null, urls: [], turn: 0, reading: null, listing: '', drawn: 0, listed: 0,
  shown: 0,  // counts the readings shown, so that a late PNG of an earlier one is dropped
};
let turns = 0;  // pictures and PIC files taken, for the tests' waiting

// ---- The module's memory ------------------------------------------------

// Runs work(pointer, ...) with buffers of the given sizes in the module's
// memory, and frees them afterwards.
function withBuffers(sizes, work) {
  const pointers = sizes.map((size) => psion._malloc(Math.max(size, 1)));
  try {
    if (pointers.includes(0)) throw new Error('There is not enough memory for this picture.');
    return work(...pointers);
  } finally {
    pointers.forEach((pointer) => psion._free(pointer));
  }
}

// A view of the module's memory; taken anew after each call that may grow it.
function heap(pointer, size) {
  return psion.HEAPU8.subarray(pointer, pointer + size);
}

// Runs work(pointer) with `text` in the module's memory, ended by a 0 byte.
function withText(text, work) {
  const bytes = psion.lengthBytesUTF8(text) + 1;
  return withBuffers([bytes], (at) => {
    psion.stringToUTF8(text, at, bytes);
    return work(at);
  });
}

// A name that a C function writes: `write(out, capacity)` returns its length, 0 when cut.
function nameFrom(capacity, write) {
  return withBuffers([capacity], (outAt) => (write(outAt, capacity) > 0 ? psion.UTF8ToString(outAt) : ''));
}

// The name of the machine's file for the picture `name`, as inkroad gives it.
function fileName(name, machine) {
  return withText(name, (nameAt) => nameFrom(psion.lengthBytesUTF8(name) + 8,
      (out, capacity) => psion._psion_file_name(nameAt, machine, out, capacity)));
}

const makesMbm = (machine) => psion._psion_machine_makes_mbm(machine) === 1;
const showsColour = (machine) => psion._psion_machine_shows_colour(machine) === 1;
const takesGrays = (machine) => psion._psion_machine_takes_grays(machine) === 1;

// The warning for a PIC name that the palmtop cannot take, as inkroad gives
// it, with a name that it takes; '' for a name that it takes.
function picNameWarning(pic) {
  return withText(pic, (picAt) => nameFrom(psion.lengthBytesUTF8(pic) + 160,
      (out, capacity) => psion._psion_pic_name_warning(picAt, out, capacity)));
}

// ---- Messages -----------------------------------------------------------

function say(element, text, isFault = false) {
  element.textContent = text;
  element.classList.toggle('fault', isFault);
}

const kShapeRefusals = {
  2: (w) => `At ${w} pixels this picture is too wide: a PIC file holds at most ${kLimits.side} columns.`,
  3: (w, h) => `At ${h} pixels this picture is too high: a PIC file holds at most ${kLimits.side} rows.`,
  4: (w, h) => `At ${w} × ${h} pixels this picture is too large: a bitmap of a PIC file ` +
      `holds at most ${kLimits.bitmapBytes} bytes, about ${aboutPixels(kLimits.bitmapBytes)} pixels. ` +
      `Fit it into ${kScreen.width} × ${kScreen.height} or fill that.`,
  5: (w, h) => `At ${w} × ${h} pixels this picture is too large: a bitmap of an MBM file ` +
      'holds at most 65535 rows or columns. Fit it into the screen or fill that.',
};

// The pixels of `bytes` of packed bitmap, to two figures: 65535 bytes are
// about 520000 pixels.
function aboutPixels(bytes) {
  const pixels = bytes * 8;
  const unit = 10 ** Math.max(0, String(pixels).length - 2);
  return Math.floor(pixels / unit) * unit;
}

// Takes the numbers from the module and puts them into the controls.
function readLimits() {
  Object.assign(kScreen, { width: psion._psion_screen_width(), height: psion._psion_screen_height() });
  Object.assign(kLimits, {
    minLower: psion._psion_min_lower(),
    maxLower: psion._psion_max_lower(),
    maxUpper: psion._psion_max_upper(),
    side: psion._psion_max_bitmap_side(),
    bitmapBytes: psion._psion_max_bitmap_bytes(),
  });
  const bounds = { lower: [kLimits.minLower, kLimits.maxLower], upper: [kLimits.minLower + 1, kLimits.maxUpper] };
  for (const [id, [min, max]] of Object.entries(bounds)) {
    for (const field of [$(id), $(`${id}-slider`)]) Object.assign(field, { min, max });
    $(`${id}-slider`).value = $(id).value;  // a slider kept its value inside its first bounds
  }
  offerMachines();
  showScreen();
}

// The machines, as inkroad's --for lists them, the default one chosen.
function offerMachines() {
  const text = (machine, described) => nameFrom(128,
      (out, capacity) => psion._psion_machine_text(machine, described, out, capacity));
  const options = [];
  for (let machine = 0; machine < psion._psion_machine_count(); ++machine) {
    const option = new Option(text(machine, 1), text(machine, 0));
    option.dataset.index = machine;
    options.push(option);
  }
  $('machine').replaceChildren(...options);
  $('machine').selectedIndex = psion._psion_default_machine();
  writer.machine = psion._psion_default_machine();
}

// The chosen machine's screen in the size list; thresholds only where a PIC is made.
function showScreen() {
  const size = scaledSize(1, 1, kScaleModes.fill, writer.machine);
  Object.assign(kScreen, size);
  const screen = `${size.width} × ${size.height}`;
  $('fit').querySelector('option[value="fit"]').textContent = `Fit into ${screen}`;
  $('fit').querySelector('option[value="fill"]').textContent = `Fill ${screen}, cropped`;
  const mbm = makesMbm(writer.machine);
  for (const id of ['lower', 'lower-slider', 'upper', 'upper-slider']) $(id).disabled = mbm;
  // Both icons in one PIC are the Series 3 family's; the Series 5 family's
  // icon is an MBM of three squares, each with its mask.
  if (mbm && $('make').value === 'icon-both') $('make').value = 'picture';
  $('make').querySelector('option[value="icon-both"]').disabled = mbm;
  const icon = $('make').value !== 'picture';
  $('grays').disabled = !takesGrays(writer.machine);
  $('mask').disabled = !mbm || icon;
  $('fit').querySelector('option[value="keep"]').disabled = icon;
  if (icon && $('fit').value === 'keep') $('fit').value = 'fit';
  for (const id of ['tile-width', 'tile-height']) $(id).disabled = icon;
  $('thresholds-hint').hidden = mbm;
  $('levels-hint').hidden = !mbm;
}

// ---- Picture to PIC -----------------------------------------------------

// Chromium decodes no picture of more pixels than this (2^29: four bytes
// each fill 2 GiB); the header tells the size of a picture it refuses.
const kDecodablePixels = 536870912;

// The width and height that a PNG, GIF, BMP or JPEG file's header gives, or null.
function headerSize(head) {
  const view = new DataView(head.buffer, head.byteOffset, head.byteLength);
  const starts = (...bytes) => bytes.every((byte, i) => head[i] === byte);
  if (head.length >= 24 && starts(0x89, 0x50, 0x4E, 0x47)) {
    return [view.getUint32(16), view.getUint32(20)];
  }
  if (head.length >= 10 && starts(0x47, 0x49, 0x46)) {
    return [view.getUint16(6, true), view.getUint16(8, true)];
  }
  if (head.length >= 26 && starts(0x42, 0x4D)) {
    return [Math.abs(view.getInt32(18, true)), Math.abs(view.getInt32(22, true))];
  }
  if (!starts(0xFF, 0xD8)) return null;
  // A JPEG's frame header (SOF0 to SOF15 but for C4, C8 and CC) follows other segments.
  for (let at = 2; at + 9 <= head.length && head[at] === 0xFF;) {
    const marker = head[at + 1];
    if (marker >= 0xC0 && marker <= 0xCF && ![0xC4, 0xC8, 0xCC].includes(marker)) {
      return [view.getUint16(at + 7), view.getUint16(at + 5)];
    }
    at += 2 + view.getUint16(at + 2);
  }
  return null;
}

// Why a picture of the header's `size` is too large for the browser, or null.
function tooLarge(name, size) {
  if (size === null || size[0] * size[1] <= kDecodablePixels) return null;
  return `${name} is ${size[0]} × ${size[1]} pixels, too large for this browser to ` +
      `read. Make it smaller first: Chromium reads pictures of up to ${kDecodablePixels} ` +
      'pixels (23170 × 23170), other browsers perhaps fewer.';
}

// Why the browser could not read the picture in `file`.
async function unreadable(file) {
  const size = headerSize(new Uint8Array(await file.slice(0, 65536).arrayBuffer()));
  return tooLarge(file.name, size) ?? `${file.name} is no picture that this browser can read.`;
}

// Why the picture in `bytes` cannot become a PIC, told before the browser
// decodes it: its header's size, then its damage; or null.
function refusalBeforeDecoding(name, bytes) {
  const large = tooLarge(name, headerSize(bytes.subarray(0, 65536)));
  if (large !== null) return large;
  const damaged = damage(bytes);
  return damaged === null ? null : `${name} is damaged: ${damaged}. No PIC is made of it.`;
}

// What damage the structure of a picture's bytes shows, in words, or null:
// a browser fills in a cut or broken picture without a word, so the page
// looks first (web/picture_structure.h).
const kDamageRoom = 512;
function damage(bytes) {
  return withBuffers([bytes.length, kDamageRoom], (bytesAt, whyAt) => {
    psion.HEAPU8.set(bytes, bytesAt);
    const whole = psion._psion_check_picture(bytesAt, bytes.length, whyAt, kDamageRoom) === 1;
    return whole ? null : psion.UTF8ToString(whyAt);
  });
}

async function decodePicture(file) {
  try {
    // The encoded values as they are in the file, turned upright by their EXIF
    // orientation, as inkroad reads them.
    return await createImageBitmap(file, {
      colorSpaceConversion: 'none', premultiplyAlpha: 'none', imageOrientation: 'from-image' });
  } catch {
    // Some kinds (SVG) decode only as an image element.
    const url = URL.createObjectURL(file);
    try {
      const image = new Image();
      image.src = url;
      await image.decode();
      return image;
    } finally {
      URL.revokeObjectURL(url);
    }
  }
}

const kScaleModes = { fit: 0, fill: 1, keep: 2 };

// The size inkroad scales a width x height picture to by `mode`.
function scaledSize(width, height, mode, machine) {
  return withBuffers([8], (sizeAt) => {
    psion._psion_scaled_size(width, height, mode, machine, sizeAt);
    return { width: psion.HEAPU32[sizeAt >> 2], height: psion.HEAPU32[(sizeAt >> 2) + 1] };
  });
}

// The gray (or colour) picture scaled by inkroad's own filter, so that both
// give one file.
function scaledPixels(pixels, width, height, mode, size, colour) {
  const bytes = (colour ? 3 : 1) * size.width * size.height;
  const scale = colour ? psion._psion_scale_colour : psion._psion_scale_gray;
  return withBuffers([pixels.length, bytes], (pixelsAt, outAt) => {
    psion.HEAPU8.set(pixels, pixelsAt);
    scale(pixelsAt, width, height, mode, writer.machine, outAt);
    return heap(outAt, bytes).slice();
  });
}

// The picture's RGBA values as decoded, not multiplied by their alpha: a 2D
// canvas keeps its pixels multiplied by their alpha, which loses the colour
// of a pixel that is partly transparent (and so its gray over a colour), a
// WebGL texture of a picture decoded with premultiplyAlpha 'none' does not.
// null where WebGL is not to be had or the picture is larger than its textures.
function unmultipliedRgba(source, width, height) {
  const gl = document.createElement('canvas').getContext('webgl2');
  if (!gl) return null;
  try {
    const most = gl.getParameter(gl.MAX_TEXTURE_SIZE);
    if (width > most || height > most) return null;
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, source);
    gl.bindFramebuffer(gl.FRAMEBUFFER, gl.createFramebuffer());
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D,
        gl.getParameter(gl.TEXTURE_BINDING_2D), 0);
    // The texture's first row is the picture's top one, and readPixels starts there.
    const rgba = new Uint8Array(4 * width * height);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
    return gl.getError() === gl.NO_ERROR ? rgba : null;
  } finally {
    gl.getExtension('WEBGL_lose_context')?.loseContext();
  }
}

function rgbaOf(source, plan) {
  const canvas = document.createElement('canvas');
  canvas.width = plan.width;
  canvas.height = plan.height;
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.imageSmoothingQuality = 'high';
  context.drawImage(source, ...plan.from, 0, 0, plan.width, plan.height);
  return context.getImageData(0, 0, plan.width, plan.height).data;
}

// The gray of the pixels over the chosen background, the key colour
// transparent too, by inkroad's rule; with `colour` their red, green and
// blue over it by the same rule.
function overBackdrop(rgba, count, colour) {
  const key = keyColour();
  const bytes = (colour ? 3 : 1) * count;
  const lay = colour ? psion._psion_colour : psion._psion_gray;
  return withText($('background').value, (backgroundAt) => withText(key, (keyAt) =>
    withBuffers([rgba.length, bytes], (rgbaAt, outAt) => {
      psion.HEAPU8.set(rgba, rgbaAt);
      if (lay(rgbaAt, count, backgroundAt, keyAt, outAt) !== 0) {
        throw new Error('The background or key is no colour.');
      }
      return heap(outAt, bytes).slice();
    })));
}

const keyColour = () => ($('use-key').checked ? $('key').value : '');

// How much of each pixel shows, the key colour clear, by inkroad's rule for
// its masks.
function coverageOf(rgba, count) {
  return withText(keyColour(), (keyAt) => withBuffers([rgba.length, count], (rgbaAt, outAt) => {
    psion.HEAPU8.set(rgba, rgbaAt);
    if (psion._psion_coverage(rgbaAt, count, keyAt, outAt) !== 0) {
      throw new Error('The key is no colour.');
    }
    return heap(outAt, count).slice();
  }));
}

// Grays and scales the chosen picture; false when it cannot become a PIC.
function prepareGray() {
  const source = writer.source;
  const [width, height] = [source.naturalWidth || source.width, source.naturalHeight || source.height];
  const mode = kScaleModes[$('fit').value];
  const plan = scaledSize(width, height, mode, writer.machine);
  writer.gray = null;  // until this picture's is ready
  const icon = $('make').value !== 'picture';
  const refusal = icon ? 0 : psion._psion_check_file(plan.width, plan.height, writer.machine);
  if (refusal !== 0) {
    say($('writer-message'), kShapeRefusals[refusal](plan.width, plan.height), true);
    return false;
  }
  writer.width = plan.width;
  writer.height = plan.height;
  const whole = { width, height, from: [0, 0, width, height] };
  const rgba = unmultipliedRgba(source, width, height) ?? rgbaOf(source, whole);
  // A colour machine's picture, and its icon, keep their colour.
  writer.colour = showsColour(writer.machine);
  const pixels = overBackdrop(rgba, width * height, writer.colour);
  // The masks take the picture's road step for step: the same scale, frames and squares.
  const coverage = makesMbm(writer.machine) ? coverageOf(rgba, width * height) : null;
  writer.whole = { gray: pixels, width, height, coverage };
  writer.coverage = coverage && scaledPixels(coverage, width, height, mode, plan, false);
  writer.gray = scaledPixels(pixels, width, height, mode, plan, writer.colour);
  return true;
}

const isWhole = (text) => /^\d{1,3}$/.test(text.trim());

// The thresholds, or null after saying what is wrong with them; an MBM has none.
function readThresholds() {
  if (makesMbm(writer.machine)) return { lower: 0, upper: 0 };
  const [lower, upper] = ['lower', 'upper'].map((id) => (isWhole($(id).value) ? Number($(id).value) : -1));
  const fault = psion._psion_check_thresholds(lower, upper);
  if (fault === 1) {
    say($('writer-message'),
        `The lower threshold is a whole number from ${kLimits.minLower} to ${kLimits.maxLower}.`, true);
  }
  if (fault === 2) {
    say($('writer-message'),
        `The upper threshold is a whole number above the lower one and at most ${kLimits.maxUpper}.`, true);
  }
  return fault === 0 ? { lower, upper } : null;
}

function showTones({ rgba, width, height, caption }) {
  const image = new ImageData(rgba, width, height);
  for (const canvas of [$('actual'), $('enlarged')]) {
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').putImageData(image, 0, 0);
  }
  // Whole multiples keep the pixels square; a phone's screen may narrow it.
  $('enlarged').style.width = `${width * Math.max(2, Math.floor(960 / width))}px`;
  $('enlarged').style.minWidth = `${width}px`;  // never smaller than the palmtop's size
  $('actual-caption').textContent = `At the palmtop's size: ${width} × ${height} pixels${caption}`;
}

function offerPic(bytes, name) {
  if (writer.url) URL.revokeObjectURL(writer.url);
  writer.url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = $('download-pic');
  link.href = writer.url;
  link.download = name;
  link.textContent = `Download ${link.download} (${bytes.length} bytes)`;
  // The Series 5 family takes long names; the Series 3 family's are 8.3.
  const warning = makesMbm(writer.machine) ? '' : picNameWarning(link.download);
  $('pic-name-warning').textContent = warning;
  $('pic-name-warning').hidden = warning === '';
}

// Slices the gray picture by the thresholds and offers its PIC file.
function showResult() {
  try {
    const thresholds = readThresholds();
    $('result').hidden = thresholds === null;
    if (thresholds !== null) sliceAndOffer(thresholds);
  } catch (error) {
    $('result').hidden = true;
    say($('writer-message'), error.message, true);
  }
}

// A tile's side as typed: 0 for none.
const tileSide = (id) => (/^\d+$/.test($(id).value.trim()) ? Number($(id).value) : 0);

// The machine's file of the gray (or colour) picture, as inkroad makes it: { bytes,
// pictures, planes, words }, bytes empty when `words` say why not.
function madeFile(thresholds) {
  const dither = $('dither').checked ? 1 : 0;
  const make = $('make').value;
  const { gray, width, height } = make === 'picture' ? writer : writer.whole;
  const grays = Number($('grays').value);
  // An icon of the Series 5 family always has its masks; a picture when asked.
  const coverage = make === 'picture' ? ($('mask').checked ? writer.coverage : null)
      : writer.whole.coverage;
  return withBuffers([gray.length, coverage ? coverage.length : 0], (grayAt, coverageAt) => {
    psion.HEAPU8.set(gray, grayAt);
    if (coverage) psion.HEAPU8.set(coverage, coverageAt);
    const maskAt = coverage ? coverageAt : 0;
    const fill = $('fit').value === 'fill' ? 1 : 0;
    const made = writer.colour ? withText($('background').value, (backgroundAt) => (
      make === 'picture'
        ? psion._psion_make_colour_file(grayAt, width, height, writer.machine, dither,
            tileSide('tile-width'), tileSide('tile-height'), maskAt)
        : psion._psion_make_colour_icon(grayAt, width, height, writer.machine, dither, fill,
            backgroundAt, maskAt)))
      : make === 'picture'
      ? psion._psion_make_file(grayAt, width, height, writer.machine, thresholds.lower,
          thresholds.upper, dither, tileSide('tile-width'), tileSide('tile-height'), grays, maskAt)
      : withText($('background').value, (backgroundAt) => psion._psion_make_icon(grayAt,
          width, height, writer.machine, thresholds.lower, thresholds.upper, dither,
          fill, make === 'icon-both' ? 1 : 0, backgroundAt, grays, maskAt));
    try {
      return {
        bytes: heap(psion._psion_made_bytes(made), psion._psion_made_size(made)).slice(),
        pictures: psion._psion_made_pictures(made),
        planes: psion._psion_made_planes(made),
        words: psion.UTF8ToString(psion._psion_made_words(made)),
      };
    } finally {
      psion._psion_made_free(made);
    }
  });
}

// A picture of the file as the reader draws it, what the palmtop shows: the
// first frame, or an icon's largest square.
function readBack(name, made) {
  const { bytes } = made;
  // Frames of one plane each are pictures of their own, not pairs.
  const pairing = made.planes === 2 ? 0 : 1;
  const reading = withBuffers([bytes.length], (bytesAt) => {
    psion.HEAPU8.set(bytes, bytesAt);
    return withText(name, (nameAt) => psion._psion_read_pic(nameAt, bytesAt, bytes.length, pairing));
  });
  try {
    const count = psion._psion_reading_picture_count(reading);
    // An MBM's masks are bitmaps of their own, each after its picture's.
    const last = makesMbm(writer.machine) ? count - made.planes : count - 1;
    const index = $('make').value === 'picture' ? 0 : last;
    const width = psion._psion_reading_picture_width(reading, index);
    const height = psion._psion_reading_picture_height(reading, index);
    const caption = $('make').value !== 'picture' || made.pictures === 1 ? ''
        : `, the first of ${made.pictures} frames`;
    return withBuffers([4 * width * height], (rgbaAt) => {
      psion._psion_reading_draw(reading, index, rgbaAt);
      return { rgba: new Uint8ClampedArray(heap(rgbaAt, 4 * width * height)), width, height, caption };
    });
  } finally {
    psion._psion_reading_free(reading);
  }
}

function sliceAndOffer(thresholds) {
  const made = madeFile(thresholds);
  $('tiles-warning').hidden = true;
  if (made.bytes.length === 0) {
    $('result').hidden = true;
    say($('writer-message'), `${writer.name}: ${made.words}. No file is made of it.`, true);
    return;
  }
  const name = fileName(writer.name, writer.machine);
  const shown = readBack(name, made);
  showTones(shown);
  offerPic(made.bytes, name);
  // What no frame took, as inkroad warns of it.
  $('tiles-warning').textContent = made.words === '' ? '' : `${writer.name}: ${made.words}`;
  $('tiles-warning').hidden = made.words === '';
  const make = $('make').value;
  const mbm = makesMbm(writer.machine);
  const masks = !mbm || made.planes === 1 ? ''
      : make !== 'picture' || made.pictures > 1 ? ', with their masks' : ', with its mask';
  const grays = takesGrays(writer.machine) && $('grays').value === '4' ? ', in 4 grays' : '';
  const what = mbm ? `for the ${$('machine').selectedOptions[0].textContent}${grays}${masks}`
      : `black ≤ ${thresholds.lower} < gray ≤ ${thresholds.upper} < white`;
  const frames = tileSide('tile-width') > 0 && tileSide('tile-height') > 0;
  const square = `${shown.width} × ${shown.height} pixels`;
  const size = make === 'icon' && mbm ? `icons of three sizes, the largest ${square}`
      : make === 'icon' ? `an icon of ${square}`
      : make === 'icon-both' ? `icons of two sizes, the largest ${square}`
      : frames ? `${made.pictures} ${made.pictures === 1 ? 'frame' : 'frames'} of ${square}`
      : `${writer.width} × ${writer.height} pixels`;
  say($('writer-message'), `${writer.name}: ${size}, ${what}` +
      ($('dither').checked ? ', dithered.' : '.'));
}

function redraw() {
  if (!writer.source) return;
  try {
    $('result').hidden = true;
    if (prepareGray()) showResult();
  } catch (error) {
    say($('writer-message'), error.message, true);
  }
}

// Forgets the picture shown, for one that cannot become a PIC, and says why.
function dropPicture(why) {
  Object.assign(writer, { source: null, gray: null });
  $('result').hidden = true;
  say($('writer-message'), why, true);
}

async function takePicture(file) {
  const turn = ++writer.turn;
  document.body.dataset.busy = 'yes';
  say($('writer-message'), `Reading ${file.name}…`);
  try {
    const refusal = refusalBeforeDecoding(file.name, new Uint8Array(await file.arrayBuffer()));
    const source = refusal === null ? await decodePicture(file) : null;
    if (turn !== writer.turn) return;  // another picture came meanwhile
    if (source === null) {
      dropPicture(refusal);
      return;
    }
    Object.assign(writer, { source, name: file.name });
    $('picture-name').textContent = file.name;
    redraw();
  } catch {
    if (turn !== writer.turn) return;
    const why = await unreadable(file);
    if (turn !== writer.turn) return;
    dropPicture(why);
  } finally {
    if (turn === writer.turn) delete document.body.dataset.busy;
    document.body.dataset.done = ++turns;  // for the tests: this one is shown
  }
}

// ---- PIC to pictures ----------------------------------------------------

// A file may hold 65535 bitmaps: the page draws a few pictures at a time, and
// lists the findings in steps, so that it keeps answering.
const kPicturesAtOnce = 12;
const kFindingsAtOnce = 1000;
// Laying out a listing of 131073 lines holds the page for seconds: a long
// one shows its head, and all of it on request.
const kListingHeadLines = 1000;

function clearPictures() {
  reader.urls.forEach((url) => URL.revokeObjectURL(url));
  reader.urls = [];
  if (reader.reading) psion._psion_reading_free(reader.reading);
  Object.assign(reader, { reading: null, drawn: 0, listed: 0, shown: reader.shown + 1 });
  $('pictures').replaceChildren();
  $('findings').replaceChildren();
  $('more-pictures').hidden = true;
  $('more-findings').hidden = true;
  $('whole-listing').hidden = true;
}

// Shows the listing's head, or all of it; the button offers the rest.
function showListing(whole) {
  const lines = reader.listing.split('\n');
  const shown = whole ? lines.length : Math.min(lines.length, kListingHeadLines);
  $('listing-text').textContent = lines.slice(0, shown).join('\n');
  const left = lines.length - shown;
  $('whole-listing').hidden = left === 0;
  $('whole-listing').textContent = `Show the whole listing (${left} lines more)`;
}

// Draws a drawable picture into a canvas; false when the browser has no room for it.
function drawInto(canvas, reading, index) {
  const [width, height] = [canvas.width, canvas.height];
  try {
    withBuffers([4 * width * height], (rgbaAt) => {
      psion._psion_reading_draw(reading, index, rgbaAt);
      const pixels = new Uint8ClampedArray(heap(rgbaAt, 4 * width * height));
      canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    });
    return true;
  } catch {
    return false;
  }
}

function downloadLink(reading, index, canvas) {
  const link = document.createElement('a');
  link.download = nameFrom(psion.lengthBytesUTF8(reader.name) + 32,
      (out, capacity) => psion._psion_reading_picture_name(reading, index, out, capacity));
  link.textContent = `Download ${link.download}`;
  link.className = 'button';
  link.href = '#';
  const shown = reader.shown;
  canvas.toBlob((blob) => {
    if (shown !== reader.shown || !blob) return;  // another file or pairing came meanwhile
    const url = URL.createObjectURL(blob);
    reader.urls.push(url);
    link.href = url;
    link.dataset.ready = 'yes';
  }, 'image/png');
  return link;
}

// A figure with the picture drawn and a link to its PNG file.
function pictureFigure(reading, index) {
  const width = psion._psion_reading_picture_width(reading, index);
  const height = psion._psion_reading_picture_height(reading, index);
  const figure = document.createElement('figure');
  const caption = document.createElement('figcaption');
  caption.textContent = `Picture ${index + 1}: ${width} × ${height} pixels`;
  if (!psion._psion_reading_picture_drawable(reading, index)) {
    caption.textContent += ': its data is not all in the file, so it cannot be drawn.';
    figure.append(caption);
    return figure;
  }
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  // Small pictures, icons above all, enlarged by whole steps.
  canvas.style.width = `${width * Math.max(1, Math.min(8, Math.floor(480 / width)))}px`;
  if (!drawInto(canvas, reading, index)) {
    caption.textContent += ': too large for this browser to draw.';
    figure.append(caption);
    return figure;
  }
  figure.append(canvas, caption, downloadLink(reading, index, canvas));
  return figure;
}

// Draws the next few pictures; the button offers the rest.
function drawMorePictures() {
  const { reading } = reader;
  const count = psion._psion_reading_picture_count(reading);
  const end = Math.min(count, reader.drawn + kPicturesAtOnce);
  const figures = document.createDocumentFragment();
  for (let i = reader.drawn; i < end; ++i) figures.append(pictureFigure(reading, i));
  $('pictures').append(figures);
  reader.drawn = end;
  const left = count - end;
  $('more-pictures').hidden = left === 0;
  $('more-pictures').textContent = left === 1 ? 'Draw the last picture'
      : `Draw pictures ${end + 1} to ${Math.min(count, end + kPicturesAtOnce)} (${left} left)`;
}

// Lists the next findings; the button offers the rest.
function listMoreFindings() {
  const { reading } = reader;
  const count = psion._psion_reading_message_count(reading);
  const end = Math.min(count, reader.listed + kFindingsAtOnce);
  const items = document.createDocumentFragment();
  for (let i = reader.listed; i < end; ++i) {
    const item = document.createElement('li');
    item.textContent = psion.UTF8ToString(psion._psion_reading_message(reading, i));
    item.className = psion._psion_reading_message_is_fault(reading, i) === 1 ? 'fault' : 'note';
    items.append(item);
  }
  $('findings').append(items);
  reader.listed = end;
  const left = count - end;
  $('more-findings').hidden = left === 0;
  $('more-findings').textContent = left === 1 ? 'List the last finding'
      : `List findings ${end + 1} to ${Math.min(count, end + kFindingsAtOnce)} (${left} left)`;
}

function faultCount(reading) {
  const count = psion._psion_reading_message_count(reading);
  let faults = 0;
  for (let i = 0; i < count; ++i) faults += psion._psion_reading_message_is_fault(reading, i);
  return faults;
}

// Lists and checks the chosen PIC file and draws its first pictures.
function showReading() {
  clearPictures();
  const bytes = reader.bytes;
  const reading = withBuffers([bytes.length], (bytesAt) => {
    psion.HEAPU8.set(bytes, bytesAt);
    return withText(reader.name, (nameAt) =>
        psion._psion_read_pic(nameAt, bytesAt, bytes.length, Number($('pairing').value)));
  });
  reader.reading = reading;  // kept for the pictures drawn on request
  reader.listing = psion.UTF8ToString(psion._psion_reading_listing(reading)).replace(/\n$/, '');
  showListing(false);
  $('listing-text').hidden = psion._psion_reading_is_pic(reading) === 0;
  const faults = faultCount(reading);
  listMoreFindings();
  $('listing').hidden = false;
  drawMorePictures();
  const count = psion._psion_reading_picture_count(reading);
  const verdict = psion._psion_reading_is_pic(reading) === 0 ? 'not read'
      : faults === 0 ? 'no fault' : faults === 1 ? '1 fault' : `${faults} faults`;
  say($('reader-message'), `${reader.name}: ${verdict}, ` +
      (count === 1 ? '1 picture.' : `${count} pictures.`), faults > 0);
}

async function takePic(file) {
  const turn = ++reader.turn;
  document.body.dataset.busy = 'yes';
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (turn !== reader.turn) return;  // another PIC file came meanwhile
    Object.assign(reader, { bytes, name: file.name });
    $('pic-name').textContent = file.name;
    showReading();
  } catch (error) {
    if (turn !== reader.turn) return;
    clearPictures();
    $('listing').hidden = true;
    say($('reader-message'), `${file.name} cannot be read: ${error.message}`, true);
  } finally {
    delete document.body.dataset.busy;
    document.body.dataset.done = ++turns;
  }
}

// A file dropped on either half goes to it; elsewhere a PIC file goes to
// the reader and any other file to the writer.
async function takeDropped(file, target) {
  if (target.closest('#reader')) return takePic(file);
  if (target.closest('#writer')) return takePicture(file);
  const head = new Uint8Array(await file.slice(0, 16).arrayBuffer());
  const isPic = withBuffers([head.length], (headAt) => {
    psion.HEAPU8.set(head, headAt);
    return psion._psion_is_pic(headAt, head.length) === 1;
  });
  return isPic ? takePic(file) : takePicture(file);
}

// ---- Controls -----------------------------------------------------------

// A slider moves its number field with it and pushes the other threshold
// along, so the pair stays valid; typing leaves the other one alone.
function linkThreshold(id, other, push) {
  const slider = $(`${id}-slider`);
  slider.addEventListener('input', () => {
    $(id).value = slider.value;
    const moved = push(Number(slider.value), Number($(other).value));
    if (moved !== null) $(other).value = $(`${other}-slider`).value = moved;
    if (writer.gray) showResult();
  });
  $(id).addEventListener('input', () => {
    if (isWhole($(id).value)) slider.value = $(id).value;
    if (writer.gray) showResult();
  });
}

function wireControls() {
  $('picture').addEventListener('change', () => {
    if ($('picture').files.length > 0) takePicture($('picture').files[0]);
    $('picture').value = '';  // so that choosing the same file again reads it anew
  });
  $('pic').addEventListener('change', () => {
    if ($('pic').files.length > 0) takePic($('pic').files[0]);
    $('pic').value = '';
  });
  $('pairing').addEventListener('change', () => reader.bytes && showReading());
  $('more-pictures').addEventListener('click', drawMorePictures);
  $('more-findings').addEventListener('click', listMoreFindings);
  $('whole-listing').addEventListener('click', () => showListing(true));
  $('fit').addEventListener('change', redraw);
  $('machine').addEventListener('change', () => {
    writer.machine = Number($('machine').selectedOptions[0].dataset.index);
    showScreen();
    redraw();
  });
  for (const id of ['background', 'key', 'use-key']) $(id).addEventListener('change', redraw);
  $('make').addEventListener('change', () => {
    showScreen();
    redraw();
  });
  for (const id of ['tile-width', 'tile-height']) {
    $(id).addEventListener('input', () => writer.gray && showResult());
  }
  for (const id of ['dither', 'grays', 'mask']) {
    $(id).addEventListener('change', () => writer.gray && showResult());
  }
  linkThreshold('lower', 'upper', (lower, upper) => (upper <= lower ? lower + 1 : null));
  linkThreshold('upper', 'lower', (upper, lower) => (lower >= upper ? upper - 1 : null));
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const file = event.dataTransfer.files[0];
    if (file && psion) takeDropped(file, event.target);
  });
}

// Browsers load a WebAssembly module only from a web server, not from a file.
const kServeTheFolder = 'Opened as a file, this page cannot load its converter (psion.wasm): ' +
    'a browser loads it only from a web server. Serve this folder, for example with ' +
    '"python3 -m http.server 8000 --bind 127.0.0.1" run in it, and open ' +
    'http://127.0.0.1:8000/ instead.';

async function start() {
  wireControls();
  try {
    psion = await createPsionModule();
  } catch {
    say($('writer-message'), location.protocol === 'file:' ? kServeTheFolder
        : 'The converter (psion.wasm) could not be loaded.', true);
    return;
  }
  readLimits();
  document.body.dataset.ready = 'yes';
  say($('writer-message'), 'Choose a picture to begin.');
}

start();
