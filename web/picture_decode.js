// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files read as velk3img reads them: the file's bytes go into the
// WebAssembly module, velk3img's own decoders (libjpeg-turbo, libpng,
// giflib, libwebp, with the EXIF orientation and the colour profile) turn
// them into the picture, shrunk on the way as far as the fit allows, and
// only that comes back. The page keeps the shrunk picture and the File, from
// which it decodes again when a fit needs a larger picture, or when the
// picture is framed anew: a framed picture is decoded with its crop, as
// `velk3img import --crop` decodes it, and only the framed part comes back.
/* global Module */
/* exported velkPictures */
const velkPictures = (function () {
  'use strict';

  // The parts of an engine's Result by name, and its status and text; the
  // Result is freed. The page reads every Result of the module so.
  function take(result) {
    const out = { status: Module._velk_result_status(result),
      text: Module.UTF8ToString(Module._velk_result_text(result)), parts: new Map() };
    const count = Module._velk_result_parts(result);
    for (let i = 0; i < count; ++i) {
      const name = Module.UTF8ToString(Module._velk_result_part_name(result, i));
      const data = Module._velk_result_part_data(result, i);
      const size = Module._velk_result_part_size(result, i);
      out.parts.set(name, Module.HEAPU8.slice(data, data + size));
    }
    Module._velk_result_free(result);
    return out;
  }

  // Each fit keeps the picture as large as its own shape on the screen
  // needs it, and the screen's shape is the television's (the limits of
  // fill and stretch differ on a 625-line set, and every one between sets):
  // a picture decoded for one fit and television serves those alone.
  const sameShrink = (a, b) => a.fit === b.fit && a.tv === b.tv;
  // A framing: null for the whole picture, or { crop: { x, y, width, height }
  // in the upright picture's pixels, background: '#rrggbb' shown where the
  // crop reaches past the picture's edges }.
  const sameFrame = (a, b) => (!a && !b) || (a && b && a.background === b.background &&
    ['x', 'y', 'width', 'height'].every((k) => a.crop[k] === b.crop[k]));

  const text = (string) => {
    const bytes = new TextEncoder().encode(string + '\0');
    const ptr = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, ptr);
    return ptr;
  };

  // The picture of `file` decoded for `fit` on the television `tv` (0 a
  // 625-line set, 1 a 525-line one, 2 square elements) and framed by
  // `frame`, as {
  // image: { width, height, shrink, rgba, file, fit, tv, frame, uprightWidth,
  // uprightHeight } } (the last two the upright picture's own size), or,
  // when velk3img refuses it, { refusal: { en, ru } }: its reason and what
  // to do, in each of the page's languages. A file
  // larger than velk3img reads is not read at all; one the browser cannot
  // read (gone from the disk since it was chosen) is refused with the
  // browser's reason.
  async function decode(file, fit, tv, frame) {
    let bytes = null;
    let readError = 0;
    if (file.size <= Module._velk_picture_file_limit()) {
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        readError = text(error.message || String(error));
      }
    }
    const namePtr = text(file.name);
    let dataPtr = 0;
    if (bytes) {
      dataPtr = Module._malloc(Math.max(1, bytes.length));
      Module.HEAPU8.set(bytes, dataPtr);
    }
    let result;
    try {
      const crop = frame ? frame.crop : { x: 0, y: 0, width: 1, height: 1 };
      const background = frame ? parseInt(frame.background.slice(1), 16) >>> 0 : 0;
      result = take(Module._velk_decode_picture(namePtr, dataPtr, file.size, readError, fit, tv, 0,
        frame ? 1 : 0, crop.x, crop.y, crop.width, crop.height, background));
    } finally {
      Module._free(namePtr);
      if (dataPtr) Module._free(dataPtr);
      if (readError) Module._free(readError);
    }
    const part = (name) => new TextDecoder().decode(result.parts.get(name));
    if (result.status !== 0) return { refusal: { en: part('en'), ru: part('ru') } };
    return { image: { width: Number(part('width')), height: Number(part('height')),
      shrink: Number(part('shrink')),
      rgba: result.parts.get('picture'), file, fit, tv, frame: frame || null,
      uprightWidth: Number(part('upright-width')), uprightHeight: Number(part('upright-height')) } };
  }

  // The picture of a File, or a picture decoded before, as `fit`, `tv` and
  // `frame` need it (as decode() gives it): the same picture, or its file
  // decoded again.
  async function forFit(source, fit, tv, frame = null) {
    if (source instanceof Blob) return decode(source, fit, tv, frame);
    if (sameShrink(source, { fit, tv }) && sameFrame(source.frame, frame)) return { image: source };
    return decode(source.file, fit, tv, frame);
  }

  return { decode, forFit, take };
}());
