// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the WebAssembly engine: it reads the files the user
// chooses, hands bytes to the engine (pictures to velk3img's own decoders,
// web/picture_decode.js) and offers what comes back as downloads. All the
// work on pictures and chip images is the engine's (velk3img's decoding and
// import, the firmware library's chip pair); nothing here leaves the
// machine.
/* global Module, velkPictures */
(function () {
  'use strict';

  const TEXTS = {
    ru: {
      'title': 'ВЕЛК-3: рисунки и прошивка',
      'switch': 'English',
      'switch-label': 'Switch to English',
      'intro': 'Страница превращает фотографии и рисунки в рисунки экрана генератора ВЕЛК-3 и ставит их в прошивку. Она работает без сети и без установки: все файлы остаются на этом компьютере.',
      'pictures': '1. Рисунки',
      'pictures-note': 'Выберите или перетащите до пяти рисунков (PNG, JPEG, GIF, WebP). Каждый вписывается в экран 320×240 и сводится к 16 цветам, которые может показать приставка, как это делает velk3img. Несколько файлов сразу идут в ячейки по порядку, начиная с выбранной.',
      'choose-pictures': 'Рисунки:',
      'into-slot': 'в ячейку',
      'fit': 'Размер:',
      'fit-fit': 'вписать целиком (чёрные поля)',
      'fit-fill': 'заполнить экран (обрезать края)',
      'fit-stretch': 'растянуть',
      'dither': 'рассеивание (dithering)',
      'even-levels': 'ровные ступени яркости, как в эмуляторах (а не как у приставки)',
      'levels-even': 'ровные, как в эмуляторах',
      'levels-measured': 'как у приставки',
      'background': 'цвет под прозрачными частями',
      'transparent': 'У рисунка есть прозрачные части: они показаны цветом {colour}.',
      'slot': 'Рисунок {n}',
      'slot-empty': 'Ячейка {n} пуста. Перетащите сюда рисунок или выберите его выше.',
      'original': 'Исходный рисунок, вписанный в 320×240',
      'shown': 'Так его покажет генератор',
      'groups': 'Палитра: 16 групп, как их спрашивает velk3ris',
      'options-used': 'Размер: {fit}; рассеивание: {dither}; ступени яркости: {levels}.',
      'yes': 'да', 'no': 'нет',
      'redo': 'Заново с выбранными настройками',
      'remove': 'Убрать',
      'downloads': 'Скачать:',
      'chips': '2. Прошивка',
      'chips-note': 'Выберите оба файла прошивки своей платы: G010DS1.bin и G010DS2.bin (микросхемы AT29C010, до пяти рисунков) или G512DS1.bin и G512DS2.bin (микросхемы AT29C512, только один рисунок). Страница проверяет их, как velk3ris, и ставит в них рисунки из ячеек с их палитрами.',
      'choose-chips': 'Файлы прошивки:',
      'one-picture': 'Плата AT29C512 берёт только один рисунок: рисунки из ячеек 2–5 в неё не вошли.',
      'no-pictures': 'В ячейках нет рисунков: новые файлы прошивки не созданы, velk3.bin собран из исходных.',
      'inside': '3. Что внутри',
      'inside-note': 'Выберите пару файлов прошивки (исходную или новую) или velk3.bin, чтобы увидеть рисунки в ней с их палитрами.',
      'choose-inside': 'Прошивка или velk3.bin:',
      'not-firmware': 'Это не прошивка ВЕЛК-3: нужен velk3.bin (107576 или 261848 байтов) или два файла одной платы с DS1 и DS2 в именах (53788 или 130924 байтов).',
      'board': 'Плата на микросхемах {chips}.',
      'inside-picture': 'Рисунок {n} в прошивке',
      'busy': 'Работаю…',
      'about': 'О странице',
      'about-note': 'Рисунки читает браузер (с поворотом по EXIF и цветовым профилем), а сводит их к цветам приставки и собирает прошивку тот же код, что у программ velk3img и velk3ris, собранный в WebAssembly. Свободная программа, GPL-3.0-or-later.',
    },
    en: {
      'title': 'ВЕЛК-3: pictures and firmware',
      'switch': 'Русский',
      'switch-label': 'Переключить на русский',
      'intro': 'This page turns photos and drawings into screen pictures of the ВЕЛК-3 generator and puts them into its firmware. It works offline with nothing to install: every file stays on this computer.',
      'pictures': '1. Pictures',
      'pictures-note': 'Choose or drop up to five pictures (PNG, JPEG, GIF, WebP). Each is fitted to the 320×240 screen and reduced to 16 colours the console can show, as velk3img does it. Several files at once go into the slots in turn, from the chosen one on.',
      'choose-pictures': 'Pictures:',
      'into-slot': 'into slot',
      'fit': 'Size:',
      'fit-fit': 'fit whole (black bars)',
      'fit-fill': 'fill the screen (crop)',
      'fit-stretch': 'stretch',
      'dither': 'dithering',
      'even-levels': 'even brightness steps, as emulators draw them (not as the console shows them)',
      'levels-even': 'even, as emulators draw them',
      'levels-measured': 'as the console shows them',
      'background': 'colour under transparent parts',
      'transparent': 'The picture has transparent parts: they show as {colour}.',
      'slot': 'Picture {n}',
      'slot-empty': 'Slot {n} is empty. Drop a picture here or choose one above.',
      'original': 'The original, fitted to 320×240',
      'shown': 'As the generator will show it',
      'groups': 'Palette: the 16 groups as velk3ris asks for them',
      'options-used': 'Size: {fit}; dithering: {dither}; brightness steps: {levels}.',
      'yes': 'yes', 'no': 'no',
      'redo': 'Again with the chosen options',
      'remove': 'Remove',
      'downloads': 'Download:',
      'chips': '2. Firmware',
      'chips-note': 'Choose both chip images of your board: G010DS1.bin and G010DS2.bin (AT29C010 chips, up to five pictures) or G512DS1.bin and G512DS2.bin (AT29C512 chips, one picture only). The page checks them as velk3ris does and puts the pictures of the slots into them with their palettes. Its messages are velk3ris\'s own, in Russian.',
      'choose-chips': 'Chip images:',
      'one-picture': 'The AT29C512 board takes one picture only: the pictures of slots 2 to 5 are not in it.',
      'no-pictures': 'No picture in the slots: no new chip images were made, velk3.bin is made of the source ones.',
      'inside': '3. Looking inside',
      'inside-note': 'Choose a chip pair (source or new) or a velk3.bin to see the pictures it holds, with their palettes.',
      'choose-inside': 'Chip pair or velk3.bin:',
      'not-firmware': 'This is no ВЕЛК-3 firmware: choose a velk3.bin (107576 or 261848 bytes) or the two chip images of one board, with DS1 and DS2 in their names (53788 or 130924 bytes).',
      'board': 'A board with {chips} chips.',
      'inside-picture': 'Picture {n} of the firmware',
      'busy': 'Working…',
      'about': 'About this page',
      'about-note': 'The browser reads the pictures (turned by their EXIF orientation, with their colour profile); the code that reduces them to the console\'s colours and builds the firmware is that of velk3img and velk3ris, compiled to WebAssembly. Free software, GPL-3.0-or-later.',
      'refusal-1': 'Neither G010DS1.bin nor G512DS1.bin is among the chosen files. velk3ris says:',
      'refusal-2': 'The second chip image {file} is missing. velk3ris says:',
      'refusal-3': '{file} has the wrong length. velk3ris says:',
      'refusal-4': 'The picture {file} has the wrong length.',
      'refusal-5': 'The palette {file} cannot be read.',
    },
  };
  const FIT_KEYS = ['fit-fit', 'fit-fill', 'fit-stretch'];

  let language = 'ru';
  const t = (key, values) => {
    let text = TEXTS[language][key] ?? TEXTS.ru[key] ?? '';
    for (const [name, value] of Object.entries(values || {})) text = text.replaceAll(`{${name}}`, value);
    return text;
  };
  const $ = (id) => document.getElementById(id);
  const element = (tag, props, ...children) => {
    const e = document.createElement(tag);
    Object.assign(e, props || {});
    for (const child of children) if (child != null) e.append(child);
    return e;
  };

  // ---- The engine: bytes in and out of the WebAssembly module's memory.
  const engine = {
    fileSet(files) {
      const set = Module._velk_files_new();
      for (const file of files) {
        const name = new TextEncoder().encode(file.name + '\0');
        const namePtr = Module._malloc(name.length);
        const dataPtr = Module._malloc(Math.max(1, file.bytes.length));
        Module.HEAPU8.set(name, namePtr);
        Module.HEAPU8.set(file.bytes, dataPtr);
        Module._velk_files_add(set, namePtr, dataPtr, file.bytes.length);
        Module._free(namePtr);
        Module._free(dataPtr);
      }
      return set;
    },
    take(result) {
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
    },
    import(image, options) {
      const ptr = Module._malloc(image.rgba.length);
      Module.HEAPU8.set(image.rgba, ptr);
      const background = parseInt(options.background.slice(1), 16) >>> 0;
      const result = Module._velk_import(ptr, image.width, image.height, options.fit,
        options.dither ? 1 : 0, options.evenLevels ? 1 : 0, background);
      Module._free(ptr);
      return this.take(result);
    },
    withSets(fn, ...lists) {
      const sets = lists.map((list) => this.fileSet(list));
      try {
        return this.take(fn(...sets));
      } finally {
        for (const set of sets) Module._velk_files_free(set);
      }
    },
    // A palette the engine cannot take is told in the page's language.
    chipImages(chips, pictures) {
      return this.withSets((c, p) => Module._velk_chip_images(c, p, language === 'ru' ? 1 : 0),
        chips, pictures);
    },
    lookInside(files) { return this.withSets(Module._velk_look_inside, files); },
  };

  // ---- Work that takes a moment shows that it is working.
  let busyCount = 0;
  async function busy(work) {
    ++busyCount;
    $('busy').textContent = t('busy');
    $('busy').hidden = false;
    document.body.setAttribute('aria-busy', 'true');
    // Let the indicator show before the engine takes the thread.
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    try {
      return await work();
    } finally {
      if (--busyCount === 0) {
        $('busy').hidden = true;
        document.body.removeAttribute('aria-busy');
      }
    }
  }

  // velk3img's own decoders (web/picture_decode.js): the picture, shrunk as
  // far as `fit` allows, or why velk3img refuses the file, said in the
  // page's language of the moment.
  async function decode(file, fit) {
    const decoded = await velkPictures.forFit(file, fit);
    if (decoded.refusal) decoded.error = { toString: () => decoded.refusal[language] };
    return decoded;
  }

  const readFile = async (file) => ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });

  // Download links keep their object URLs until what they offer is replaced.
  function downloadLink(name, bytes, urls, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type: type || 'application/octet-stream' }));
    urls.push(url);
    return element('a', { className: 'download', href: url, download: name, textContent: name });
  }
  const freeUrls = (urls) => { for (const url of urls.splice(0)) URL.revokeObjectURL(url); };

  function screenCanvas(rgba, label) {
    const canvas = element('canvas', { className: 'screen', width: 320, height: 240 });
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', label);
    canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba), 320, 240), 0, 0);
    return canvas;
  }
  function screenImage(png, label, urls) {
    const url = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
    urls.push(url);
    return element('img', { className: 'screen', src: url, alt: label, width: 320, height: 240 });
  }

  // The palette's 16 groups as the dialogue asks for them, each with its colour.
  function paletteList(text, colours) {
    const words = new TextDecoder().decode(text).trim().split('\n');
    const list = element('ol', { className: 'groups' });
    words.forEach((word, i) => {
      const swatch = element('span', { className: 'swatch' });
      swatch.style.background = `rgb(${colours[3 * i]},${colours[3 * i + 1]},${colours[3 * i + 2]})`;
      swatch.setAttribute('aria-hidden', 'true');
      list.append(element('li', {}, swatch, `Группа ${i + 1} = ${word}`));
    });
    return list;
  }

  // ---- Pictures, in slots 1 to 5.
  const slots = Array.from({ length: 5 }, (_, i) => ({ n: i + 1, urls: [], picture: null }));

  const currentOptions = () => ({
    fit: Number(document.querySelector('input[name=fit]:checked').value),
    dither: $('dither').checked,
    evenLevels: $('even-levels').checked,
    background: $('background').value,
  });

  async function putPicture(slot, file) {
    await busy(async () => {
      const options = currentOptions();
      const decoded = await decode(file, options.fit);
      if (decoded.error) {
        slot.picture = { name: file.name, error: decoded.error };
        return;
      }
      importInto(slot, file.name, decoded.image, options);
    });
    renderSlot(slot);
    await refreshChips();
  }

  function importInto(slot, name, image, options) {
    const result = engine.import(image, options);
    slot.picture = { name, image, options, result };
  }

  async function redo(slot) {
    await busy(async () => {
      // Decoded again when the new fit needs the picture larger.
      const options = currentOptions();
      const decoded = await decode(slot.picture.image, options.fit);
      if (decoded.error) {
        slot.picture = { name: slot.picture.name, error: decoded.error };
        return;
      }
      importInto(slot, slot.picture.name, decoded.image, options);
    });
    renderSlot(slot);
    await refreshChips();
  }

  function renderSlot(slot) {
    freeUrls(slot.urls);
    const card = slot.card;
    card.replaceChildren();
    const picture = slot.picture;
    card.classList.toggle('empty', !picture);
    const title = element('h3', { id: `slot-${slot.n}-title`,
      textContent: t('slot', { n: slot.n }) + (picture ? ` — ${picture.name}` : '') });
    card.append(title);
    if (!picture) {
      card.append(element('p', { className: 'hint', textContent: t('slot-empty', { n: slot.n }) }));
      return;
    }
    if (picture.error || picture.result.status !== 0) {
      card.append(element('pre', { className: 'log bad', textContent: picture.error || picture.result.text }));
    } else {
      const parts = picture.result.parts;
      card.append(element('div', { className: 'views' },
        element('figure', {}, screenCanvas(parts.get('fitted'), t('original')),
          element('figcaption', { textContent: t('original') })),
        element('figure', {}, screenImage(parts.get('ris.png'), t('shown'), slot.urls),
          element('figcaption', { textContent: t('shown') }))));
      card.append(element('p', { textContent: t('options-used', {
        fit: t(FIT_KEYS[picture.options.fit]), dither: t(picture.options.dither ? 'yes' : 'no'),
        levels: t(picture.options.evenLevels ? 'levels-even' : 'levels-measured') }) }));
      if (parts.has('transparent')) {
        card.append(element('p', { className: 'note',
          textContent: t('transparent', { colour: picture.options.background }) }));
      }
      card.append(element('h4', { textContent: t('groups') }), paletteList(parts.get('ris.palette'), parts.get('ris.colours')));
      const downloads = element('p', {}, `${t('downloads')} `);
      downloads.append(downloadLink(`ris${slot.n}.bin`, parts.get('ris.bin'), slot.urls),
        downloadLink(`ris${slot.n}.palette`, parts.get('ris.palette'), slot.urls, 'text/plain'),
        downloadLink(`ris${slot.n}.png`, parts.get('ris.png'), slot.urls, 'image/png'));
      card.append(downloads);
      card.append(element('button', { type: 'button', textContent: t('redo'), onclick: () => redo(slot) }));
    }
    card.append(element('button', { type: 'button', textContent: t('remove'), onclick: async () => {
      slot.picture = null;
      renderSlot(slot);
      await refreshChips();
      card.focus();
    } }));
  }

  async function choosePictures(files, first) {
    const chosen = Array.from(files).slice(0, 6 - first);
    for (const [i, file] of chosen.entries()) await putPicture(slots[first - 1 + i], file);
  }

  // The pictures of the slots as velk3ris finds them in its folder.
  function pictureFiles() {
    const files = [];
    for (const slot of slots) {
      const result = slot.picture && slot.picture.result;
      if (!result || result.status !== 0) continue;
      files.push({ name: `ris${slot.n}.bin`, bytes: result.parts.get('ris.bin') });
      files.push({ name: `ris${slot.n}.palette`, bytes: result.parts.get('ris.palette') });
    }
    return files;
  }

  // ---- Chip images: the new pair and velk3.bin.
  const chips = { files: null, urls: [] };

  async function refreshChips() {
    const box = $('chip-result');
    if (!chips.files) return;
    const result = await busy(async () => engine.chipImages(chips.files, pictureFiles()));
    freeUrls(chips.urls);
    box.replaceChildren();
    const board = result.parts.get('board');
    if (result.status !== 0) {
      const file = result.parts.has('file') ? new TextDecoder().decode(result.parts.get('file')) : '';
      if (language === 'en') box.append(element('p', { textContent: t(`refusal-${result.status}`, { file }) }));
      box.append(element('pre', { className: 'log bad', id: 'chip-log', textContent: result.text }));
      return;
    }
    const chipsName = new TextDecoder().decode(board);
    box.append(element('p', { textContent: t('board', { chips: chipsName }) }));
    box.append(element('pre', { className: 'log', id: 'chip-log', textContent: result.text }));
    if (chipsName === 'AT29C512' && slots.slice(1).some((s) => s.picture)) {
      box.append(element('p', { className: 'note', textContent: t('one-picture') }));
    }
    if (!result.parts.has('velk3.bin') || result.parts.size === 2) {
      box.append(element('p', { className: 'note', textContent: t('no-pictures') }));
    }
    const downloads = element('p', {}, `${t('downloads')} `);
    for (const [name, bytes] of result.parts) {
      if (name.endsWith('.bin')) downloads.append(downloadLink(name, bytes, chips.urls));
    }
    box.append(downloads);
  }

  async function chooseChips(files) {
    chips.files = await Promise.all(Array.from(files).map(readFile));
    await refreshChips();
  }

  // ---- Looking inside a chip pair or velk3.bin.
  const inside = { files: null, urls: [] };

  async function renderInside() {
    const box = $('inside-result');
    if (!inside.files) return;
    const result = await busy(async () => engine.lookInside(inside.files));
    // What was shown goes only now, so the view is never half drawn.
    freeUrls(inside.urls);
    box.replaceChildren();
    if (result.status !== 0) {
      box.append(element('p', { className: 'log bad', textContent: t('not-firmware') }));
      return;
    }
    box.append(element('p', { textContent: t('board', {
      chips: new TextDecoder().decode(result.parts.get('board')) }) }));
    for (let n = 1; result.parts.has(`ris${n}.bin`); ++n) {
      const caption = t('inside-picture', { n });
      const downloads = element('p', {}, `${t('downloads')} `);
      downloads.append(downloadLink(`ris${n}.bin`, result.parts.get(`ris${n}.bin`), inside.urls),
        downloadLink(`ris${n}.palette`, result.parts.get(`ris${n}.palette`), inside.urls, 'text/plain'));
      box.append(element('div', { className: 'slot' }, element('h3', { textContent: caption }),
        element('div', { className: 'views' },
          element('figure', {}, screenImage(result.parts.get(`ris${n}.png`), caption, inside.urls)),
          element('div', {}, element('h4', { textContent: t('groups') }),
            paletteList(result.parts.get(`ris${n}.palette`), result.parts.get(`ris${n}.colours`)))),
        downloads));
    }
  }

  // ---- Language.
  async function renderAll() {
    document.documentElement.lang = language;
    document.title = t('title');
    for (const e of document.querySelectorAll('[data-t]')) e.textContent = t(e.dataset.t);
    $('language').textContent = t('switch');
    $('language').setAttribute('aria-label', t('switch-label'));
    $('language').setAttribute('aria-pressed', String(language === 'en'));
    for (const slot of slots) renderSlot(slot);
    await refreshChips();
    await renderInside();
  }

  // Dropping files: onto a slot, or onto a chooser's box.
  function dropTarget(target, take) {
    target.addEventListener('dragover', (e) => { e.preventDefault(); target.classList.add('over'); });
    target.addEventListener('dragleave', () => target.classList.remove('over'));
    target.addEventListener('drop', (e) => {
      e.preventDefault();
      target.classList.remove('over');
      if (e.dataTransfer.files.length) take(e.dataTransfer.files);
    });
  }

  function start() {
    for (const slot of slots) {
      slot.card = element('div', { className: 'slot drop empty', tabIndex: -1 });
      slot.card.setAttribute('role', 'group');
      slot.card.setAttribute('aria-labelledby', `slot-${slot.n}-title`);
      dropTarget(slot.card, (files) => choosePictures(files, slot.n));
      $('slots').append(slot.card);
    }
    $('picture-input').addEventListener('change', async (e) => {
      await choosePictures(e.target.files, Number($('slot').value));
      e.target.value = '';
    });
    $('chip-input').addEventListener('change', (e) => chooseChips(e.target.files));
    $('inside-input').addEventListener('change', async (e) => {
      inside.files = await Promise.all(Array.from(e.target.files).map(readFile));
      await renderInside();
    });
    dropTarget($('picture-drop'), (files) => choosePictures(files, Number($('slot').value)));
    dropTarget($('chip-drop'), chooseChips);
    dropTarget($('inside-drop'), async (files) => {
      inside.files = await Promise.all(Array.from(files).map(readFile));
      await renderInside();
    });
    // Files dropped elsewhere would make the browser leave the page.
    window.addEventListener('dragover', (e) => e.preventDefault());
    window.addEventListener('drop', (e) => e.preventDefault());
    $('language').addEventListener('click', () => {
      language = language === 'ru' ? 'en' : 'ru';
      renderAll();
    });
    renderAll().then(() => document.body.setAttribute('data-ready', 'true'));
  }

  if (Module.calledRun) start();
  else Module.onRuntimeInitialized = start;
}());
