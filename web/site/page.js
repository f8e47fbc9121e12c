// The page. Decoding and scaling a picture are the browser's work; graying,
// dithering, slicing and writing the PIC file are the project's own C++,
// compiled into psion.wasm. Nothing here sends a request.
'use strict';

const kScreen = { width: 480, height: 160 };
const $ = (id) => document.getElementById(id);

let psion = null;  // the module, once loaded
const writer = { source: null, name: '', width: 0, height: 0, gray: null, url: null, turn: 0 };
const reader = { name: '', bytes: null, urls: [], turn: 0 };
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

function picName(name) {
  return withText(name, (nameAt) => nameFrom(psion.lengthBytesUTF8(name) + 8,
      (out, capacity) => psion._psion_pic_name(nameAt, out, capacity)));
}

// ---- Messages -----------------------------------------------------------

function say(element, text, isFault = false) {
  element.textContent = text;
  element.classList.toggle('fault', isFault);
}

const kShapeRefusals = {
  2: (w) => `At ${w} pixels this picture is too wide: a PIC file holds at most 32767 columns.`,
  3: (w, h) => `At ${h} pixels this picture is too high: a PIC file holds at most 32767 rows.`,
  4: (w, h) => `At ${w} × ${h} pixels this picture is too large: a bitmap of a PIC file ` +
      'holds at most 65535 bytes, about 520000 pixels. Fit it into 480 × 160 or fill that.',
};

// ---- Picture to PIC -----------------------------------------------------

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
function scaledSize(width, height, mode) {
  return withBuffers([8], (sizeAt) => {
    psion._psion_scaled_size(width, height, mode, sizeAt);
    return { width: psion.HEAPU32[sizeAt >> 2], height: psion.HEAPU32[(sizeAt >> 2) + 1] };
  });
}

// The gray picture scaled by inkroad's own filter, so that both give one PIC.
function scaledGray(gray, width, height, mode, size) {
  return withBuffers([gray.length, size.width * size.height], (grayAt, outAt) => {
    psion.HEAPU8.set(gray, grayAt);
    psion._psion_scale_gray(grayAt, width, height, mode, outAt);
    return heap(outAt, size.width * size.height).slice();
  });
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

function grayOf(rgba, count) {
  return withBuffers([rgba.length, count], (rgbaAt, grayAt) => {
    psion.HEAPU8.set(rgba, rgbaAt);
    psion._psion_gray(rgbaAt, count, grayAt);
    return heap(grayAt, count).slice();
  });
}

// Grays and scales the chosen picture; false when it cannot become a PIC.
function prepareGray() {
  const source = writer.source;
  const [width, height] = [source.naturalWidth || source.width, source.naturalHeight || source.height];
  const mode = kScaleModes[$('fit').value];
  const plan = scaledSize(width, height, mode);
  writer.gray = null;  // until this picture's is ready
  const refusal = psion._psion_check_two_planes(plan.width, plan.height);
  if (refusal !== 0) {
    say($('writer-message'), kShapeRefusals[refusal](plan.width, plan.height), true);
    return false;
  }
  writer.width = plan.width;
  writer.height = plan.height;
  const whole = { width, height, from: [0, 0, width, height] };
  writer.gray = scaledGray(grayOf(rgbaOf(source, whole), width * height), width, height, mode, plan);
  return true;
}

const isWhole = (text) => /^\d{1,3}$/.test(text.trim());

// The thresholds, or null after saying what is wrong with them.
function readThresholds() {
  const [lower, upper] = ['lower', 'upper'].map((id) => (isWhole($(id).value) ? Number($(id).value) : -1));
  const fault = psion._psion_check_thresholds(lower, upper);
  if (fault === 1) say($('writer-message'), 'The lower threshold is a whole number from 1 to 252.', true);
  if (fault === 2) {
    say($('writer-message'),
        'The upper threshold is a whole number above the lower one and at most 253.', true);
  }
  return fault === 0 ? { lower, upper } : null;
}

function showTones(rgba) {
  const image = new ImageData(new Uint8ClampedArray(rgba), writer.width, writer.height);
  for (const canvas of [$('actual'), $('enlarged')]) {
    canvas.width = writer.width;
    canvas.height = writer.height;
    canvas.getContext('2d').putImageData(image, 0, 0);
  }
  // Whole multiples keep the pixels square; a phone's screen may narrow it.
  $('enlarged').style.width = `${writer.width * Math.max(2, Math.floor(960 / writer.width))}px`;
  $('actual-caption').textContent = `At the palmtop's size: ${writer.width} × ${writer.height} pixels`;
}

function offerPic(bytes) {
  if (writer.url) URL.revokeObjectURL(writer.url);
  writer.url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = $('download-pic');
  link.href = writer.url;
  link.download = picName(writer.name);
  link.textContent = `Download ${link.download} (${bytes.length} bytes)`;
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

function sliceAndOffer(thresholds) {
  const { width, height, gray } = writer;
  const count = width * height;
  const picBytes = psion._psion_two_plane_pic_bytes(width, height);
  withBuffers([count, 2 * count, 4 * count, picBytes], (grayAt, planesAt, rgbaAt, picAt) => {
    psion.HEAPU8.set(gray, grayAt);
    if ($('dither').checked) {
      psion._psion_dither(grayAt, width, height, thresholds.lower, thresholds.upper);
    }
    psion._psion_slice(grayAt, count, thresholds.lower, thresholds.upper, planesAt);
    psion._psion_paint_planes(planesAt, count, rgbaAt);
    showTones(heap(rgbaAt, 4 * count));
    psion._psion_write_two_plane_pic(planesAt, width, height, picAt);
    offerPic(heap(picAt, picBytes).slice());
  });
  say($('writer-message'), `${writer.name}: ${width} × ${height} pixels, ` +
      `black ≤ ${thresholds.lower} < gray ≤ ${thresholds.upper} < white` +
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

async function takePicture(file) {
  const turn = ++writer.turn;
  document.body.dataset.busy = 'yes';
  say($('writer-message'), `Reading ${file.name}…`);
  try {
    const source = await decodePicture(file);
    if (turn !== writer.turn) return;  // another picture came meanwhile
    Object.assign(writer, { source, name: file.name });
    $('picture-name').textContent = file.name;
    redraw();
  } catch {
    if (turn !== writer.turn) return;
    Object.assign(writer, { source: null, gray: null });
    $('result').hidden = true;
    say($('writer-message'), `${file.name} is no picture that this browser can read.`, true);
  } finally {
    if (turn === writer.turn) delete document.body.dataset.busy;
    document.body.dataset.done = ++turns;  // for the tests: this one is shown
  }
}

// ---- PIC to pictures ----------------------------------------------------

function clearPictures() {
  reader.urls.forEach((url) => URL.revokeObjectURL(url));
  reader.urls = [];
  $('pictures').replaceChildren();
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
  try {
    withBuffers([4 * width * height], (rgbaAt) => {
      psion._psion_reading_draw(reading, index, rgbaAt);
      const pixels = new Uint8ClampedArray(heap(rgbaAt, 4 * width * height));
      canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    });
  } catch {
    caption.textContent += ': too large for this browser to draw.';
    figure.append(caption);
    return figure;
  }
  const link = document.createElement('a');
  link.download = nameFrom(psion.lengthBytesUTF8(reader.name) + 32,
      (out, capacity) => psion._psion_reading_picture_name(reading, index, out, capacity));
  link.textContent = `Download ${link.download}`;
  link.className = 'button';
  link.href = '#';
  canvas.toBlob((blob) => {
    const url = URL.createObjectURL(blob);
    reader.urls.push(url);
    link.href = url;
    link.dataset.ready = 'yes';
  }, 'image/png');
  figure.append(canvas, caption, link);
  return figure;
}

function showFindings(reading) {
  const count = psion._psion_reading_message_count(reading);
  const items = [];
  let faults = 0;
  for (let i = 0; i < count; ++i) {
    const item = document.createElement('li');
    const isFault = psion._psion_reading_message_is_fault(reading, i) === 1;
    faults += isFault ? 1 : 0;
    item.textContent = psion.UTF8ToString(psion._psion_reading_message(reading, i));
    item.className = isFault ? 'fault' : 'note';
    items.push(item);
  }
  $('findings').replaceChildren(...items);
  return faults;
}

// Lists and checks the chosen PIC file and draws its pictures.
function showReading() {
  clearPictures();
  const bytes = reader.bytes;
  const reading = withBuffers([bytes.length], (bytesAt) => {
    psion.HEAPU8.set(bytes, bytesAt);
    return withText(reader.name, (nameAt) =>
        psion._psion_read_pic(nameAt, bytesAt, bytes.length, Number($('pairing').value)));
  });
  try {
    $('listing-text').textContent = psion.UTF8ToString(psion._psion_reading_listing(reading));
    $('listing-text').hidden = psion._psion_reading_is_pic(reading) === 0;
    const faults = showFindings(reading);
    $('listing').hidden = false;
    const count = psion._psion_reading_picture_count(reading);
    for (let i = 0; i < count; ++i) $('pictures').append(pictureFigure(reading, i));
    const verdict = psion._psion_reading_is_pic(reading) === 0 ? 'no PIC file'
        : faults === 0 ? 'no fault' : faults === 1 ? '1 fault' : `${faults} faults`;
    say($('reader-message'), `${reader.name}: ${verdict}, ` +
        (count === 1 ? '1 picture.' : `${count} pictures.`), faults > 0);
  } finally {
    psion._psion_reading_free(reading);
  }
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
  const head = new Uint8Array(await file.slice(0, 4).arrayBuffer());
  const isPic = head.length === 4 && head[0] === 0x50 && head[1] === 0x49 && head[2] === 0x43 &&
      head[3] === 0xDC;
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
  $('fit').addEventListener('change', redraw);
  $('dither').addEventListener('change', () => writer.gray && showResult());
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

async function start() {
  wireControls();
  try {
    psion = await createPsionModule();
  } catch {
    say($('writer-message'), 'The converter (psion.wasm) could not be loaded.', true);
    return;
  }
  document.body.dataset.ready = 'yes';
  say($('writer-message'), 'Choose a picture to begin.');
}

start();
