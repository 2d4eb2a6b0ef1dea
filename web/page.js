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
      'intro': 'Страница готовит из фотографий и картинок изображения для экрана генератора ВЕЛК-3 и записывает их в его прошивку. Она работает без сети и без установки: все файлы остаются на этом компьютере.',
      'pictures': '1. Рисунки',
      'pictures-note': 'Выберите или перетащите до пяти картинок (PNG, JPEG, GIF, WebP). Каждая вписывается в экран 320×240 и сводится к 16 цветам, которые может показать приставка, как это делает velk3img. Несколько файлов сразу занимают свободные ячейки по порядку, начиная с выбранной.',
      'choose-pictures': 'Выбрать картинки…',
      'into-slot': 'в ячейку',
      'fit': 'Размер:',
      'fit-fit': 'вписать целиком (чёрные поля)',
      'fit-fill': 'заполнить экран (обрезать края)',
      'fit-stretch': 'растянуть',
      'dither': 'смешивать цвета точками',
      'even-levels': 'равномерные ступени яркости, как в эмуляторах (а не как у приставки)',
      'tv': 'Телевизор:',
      'tv-pal': '625 строк (PAL, SECAM) — как у генератора',
      'tv-ntsc': '525 строк (NTSC)',
      'tv-square': 'квадратные точки (экран компьютера)',
      'tv-used-pal': '625 строк', 'tv-used-ntsc': '525 строк', 'tv-used-square': 'квадратные точки',
      'options-note': 'Настройки сразу применяются ко всем рисункам. Рисунки показаны такими, какими их покажет выбранный телевизор.',
      'card': 'Испытательная таблица:',
      'card-none': '— нет —',
      'card-name': 'испытательная таблица «{what}»',
      'card-used': 'Нарисована для телевизора: {tv}; ступени яркости: {levels}.',
      'card-no-frame': 'Испытательная таблица нарисована точно по экрану: кадр у неё не меняется.',
      'levels-even': 'равномерные, как в эмуляторах',
      'levels-measured': 'как у приставки',
      'background': 'цвет под прозрачными частями',
      'transparent': 'У рисунка есть прозрачные части: они показаны цветом {colour}.',
      'slot': 'Рисунок {n}',
      'slot-empty': 'Ячейка {n} пуста. Перетащите сюда картинку или выберите её выше.',
      'removed': 'Рисунок «{name}» убран из ячейки {n}.',
      'undo': 'Вернуть',
      'original': 'Исходная картинка, вписанная в 320×240',
      'shown': 'Так её покажет генератор',
      'more': 'Исходная картинка и палитра',
      'groups': 'Палитра: 16 групп, как их запрашивает velk3ris',
      'group': 'Группа {n} = {word}',
      'options-used': 'Размер: {fit}; смешение точками: {dither}; ступени яркости: {levels}; телевизор: {tv}.',
      'yes': 'да', 'no': 'нет',
      'remove': 'Убрать',
      'frame-label': 'Кадр рисунка {n}',
      'frame-hint': 'Двигайте рисунок мышью или пальцем, меняйте размер колёсиком или двумя пальцами. С клавиатуры: стрелки, + и −; 0 — весь рисунок.',
      'frame-whole': 'Кадр: весь рисунок.',
      'frame-crop': 'Кадр, как в velk3img:',
      'frame-reset': 'Весь рисунок',
      'downloads': 'Скачать:',
      'replace-question': 'В ячейке {n} уже есть рисунок «{old}». Заменить его на «{name}»?',
      'replace': 'Заменить',
      'keep': 'Не заменять',
      'placed': '«{name}» — в ячейку {n}',
      'kept-out': 'Не поместились (свободных ячеек нет): {names}. Уберите рисунок, чтобы освободить ячейку.',
      'chips': '2. Прошивка',
      'chips-note': 'Выберите оба файла прошивки своей платы, считанные с микросхем: G010DS1.bin и G010DS2.bin (микросхемы AT29C010, до пяти рисунков) или G512DS1.bin и G512DS2.bin (микросхемы AT29C512, только один рисунок). Подойдут и переименованные копии, и новые файлы, созданные здесь раньше, и velk3.bin. Страница проверяет их, как velk3ris, и записывает в них рисунки из ячеек с их палитрами.',
      'strip': 'Рисунки в ячейках',
      'strip-empty': 'пусто',
      'choose-chips': 'Выбрать файлы прошивки…',
      'chips-drop': 'или перетащите их сюда',
      'chip-picture': '«{file}» — картинка, а не файл прошивки. Картинки ставятся в ячейки (шаг 1), а здесь нужны два файла, считанные с микросхем платы: G010DS1.bin и G010DS2.bin или G512DS1.bin и G512DS2.bin.',
      'chip-length': 'Длина файла «{file}» — {length}, это не файл прошивки: файл микросхемы платы AT29C010 занимает {l010}, платы AT29C512 — {l512}, а velk3.bin — {e010} или {e512}. Выберите файлы, считанные с микросхем.',
      'chip-only-one': 'Выбран только один файл прошивки — «{file}» (плата {board}). Нужны оба файла платы, DS1 и DS2: выберите их вместе (второй — с нажатой клавишей Ctrl).',
      'chip-mixed': '«{file}» — файл платы {board}, а «{other}» — платы {otherBoard}. Выберите два файла одной платы.',
      'chip-too-many': 'Выбрано больше двух файлов прошивки одной платы ({count}), а нужно ровно два: DS1 и DS2. Выберите только их.',
      'chip-same': '«{file}» и «{other}» — один и тот же файл. Нужны два разных файла платы: DS1 и DS2.',
      'chip-ask': 'По именам «{file}» и «{other}» не видно, какой из файлов для микросхемы DS1, а какой для DS2. Какой из них DS1?',
      'chip-is-ds1': '«{file}» — DS1',
      'chip-sorted': 'DS1 — «{ds1}», DS2 — «{ds2}».',
      'chip-from-emulator': 'Файлы микросхем взяты из «{file}».',
      'chip-aside': 'Не взяты (это не файлы прошивки или их копии): {names}.',
      'chip-made': 'Созданы {ds1} и {ds2} (по {length}) с {pictures} и velk3.bin для эмулятора.',
      'pictures-1': '1 рисунком', 'pictures-n': '{n} рисунками',
      'velk3ris-said': 'Что написала бы velk3ris',
      'download-all': 'Скачать всё одним архивом: {name}',
      'download-all-note': 'В архиве файлы всех рисунков из ячеек и, если они созданы, новые файлы прошивки и velk3.bin.',
      'zip-failed': 'Архив собрать не удалось. Скачайте файлы по одному.',
      'one-picture': 'Плата AT29C512 берёт только один рисунок: рисунки из ячеек 2–5 в неё не вошли.',
      'no-pictures': 'В ячейках нет рисунков: новые файлы прошивки не созданы, velk3.bin собран из исходных.',
      'inside': '3. Что внутри',
      'inside-note': 'Выберите пару файлов прошивки (исходную или новую) или velk3.bin, чтобы увидеть рисунки в ней с их палитрами.',
      'choose-inside': 'Выбрать прошивку или velk3.bin…',
      'not-firmware': 'Это не прошивка ВЕЛК-3: нужен velk3.bin ({e010} или {e512}) или два файла одной платы с DS1 и DS2 в именах ({l010} или {l512}).',
      'board': 'Плата на микросхемах {chips}.',
      'inside-picture': 'Рисунок {n} в прошивке',
      'busy': 'Работаю…',
      'busy-of': 'Работаю… {i} из {n}',
      'about': 'О странице',
      'about-note': 'Картинки читают (с поворотом по EXIF и цветовым профилем), сводят к цветам приставки и собирают в прошивку те же библиотеки и тот же код, что у программ velk3img и velk3ris, собранные в WebAssembly. Свободная программа, GPL-3.0-or-later.',
    },
    en: {
      'title': 'ВЕЛК-3: pictures and firmware',
      'switch': 'Русский',
      'switch-label': 'Переключить на русский',
      'intro': 'This page turns photos and drawings into screen pictures of the ВЕЛК-3 generator and puts them into its firmware. It works offline with nothing to install: every file stays on this computer.',
      'pictures': '1. Pictures',
      'pictures-note': 'Choose or drop up to five pictures (PNG, JPEG, GIF, WebP). Each is fitted to the 320×240 screen and reduced to 16 colours the console can show, as velk3img does it. Several files at once take the free slots in turn, from the chosen one on.',
      'choose-pictures': 'Choose pictures…',
      'into-slot': 'into slot',
      'fit': 'Size:',
      'fit-fit': 'fit whole (black bars)',
      'fit-fill': 'fill the screen (crop)',
      'fit-stretch': 'stretch',
      'dither': 'dithering',
      'even-levels': 'even brightness steps, as emulators draw them (not as the console shows them)',
      'tv': 'Television:',
      'tv-pal': '625 lines (PAL, SECAM), as the generator\'s',
      'tv-ntsc': '525 lines (NTSC)',
      'tv-square': 'square dots (a computer screen)',
      'tv-used-pal': '625 lines', 'tv-used-ntsc': '525 lines', 'tv-used-square': 'square dots',
      'options-note': 'The options apply to every picture at once. The pictures are shown as the chosen television shows them.',
      'card': 'Test card:',
      'card-none': '— none —',
      'card-name': 'test card «{name}» ({what})',
      'card-used': 'Drawn for the television: {tv}; brightness steps: {levels}.',
      'card-no-frame': 'A test card is drawn to the screen exactly: it has no framing to change.',
      'levels-even': 'even, as emulators draw them',
      'levels-measured': 'as the console shows them',
      'background': 'colour under transparent parts',
      'transparent': 'The picture has transparent parts: they show as {colour}.',
      'slot': 'Picture {n}',
      'slot-empty': 'Slot {n} is empty. Drop a picture here or choose one above.',
      'removed': 'The picture «{name}» was removed from slot {n}.',
      'undo': 'Undo',
      'original': 'The original, fitted to 320×240',
      'shown': 'As the generator will show it',
      'more': 'The original and the palette',
      'groups': 'Palette: the 16 groups as velk3ris asks for them',
      'group': 'Group {n} = {word}',
      'options-used': 'Size: {fit}; dithering: {dither}; brightness steps: {levels}; television: {tv}.',
      'yes': 'yes', 'no': 'no',
      'remove': 'Remove',
      'frame-label': 'The framing of picture {n}',
      'frame-hint': 'Drag the picture with the mouse or a finger; zoom with the wheel or two fingers. Keys: the arrows, + and −; 0 for the whole picture.',
      'frame-whole': 'Framing: the whole picture.',
      'frame-crop': 'Framing, as in velk3img:',
      'frame-reset': 'Whole picture',
      'downloads': 'Download:',
      'replace-question': 'Slot {n} already holds the picture «{old}». Replace it with «{name}»?',
      'replace': 'Replace',
      'keep': 'Keep it',
      'placed': '«{name}» into slot {n}',
      'kept-out': 'Did not fit (no free slot): {names}. Remove a picture to free a slot.',
      'chips': '2. Firmware',
      'chips-note': 'Choose both chip images of your board, as read from its chips: G010DS1.bin and G010DS2.bin (AT29C010 chips, up to five pictures) or G512DS1.bin and G512DS2.bin (AT29C512 chips, one picture only). Renamed copies do, so do new chip images made here before, and a velk3.bin. The page checks them as velk3ris does and puts the pictures of the slots into them with their palettes.',
      'strip': 'The pictures in the slots',
      'strip-empty': 'empty',
      'choose-chips': 'Choose chip images…',
      'chips-drop': 'or drop them here',
      'chip-picture': '«{file}» is a picture, not a chip image. Pictures go into the slots (step 1); here choose the two files read from your board\'s chips: G010DS1.bin and G010DS2.bin, or G512DS1.bin and G512DS2.bin.',
      'chip-length': '«{file}» is {length} long, which is no chip image: a chip image of the AT29C010 board is {l010} long, of the AT29C512 board {l512}, and a velk3.bin {e010} or {e512}. Choose the files read from the chips.',
      'chip-only-one': 'Only one chip image is chosen, «{file}» (the {board} board). Both chip images of the board are needed, DS1 and DS2: choose them together (the second with Ctrl held down).',
      'chip-mixed': '«{file}» is a chip image of the {board} board, «{other}» of the {otherBoard} board. Choose the two chip images of one board.',
      'chip-too-many': 'More than two chip images of one board are chosen ({count}); exactly two are needed, DS1 and DS2. Choose only those.',
      'chip-same': '«{file}» and «{other}» are the same file. Two different chip images of the board are needed, DS1 and DS2.',
      'chip-ask': 'The names «{file}» and «{other}» do not tell which file is for the DS1 chip and which for DS2. Which one is DS1?',
      'chip-is-ds1': '«{file}» is DS1',
      'chip-sorted': 'DS1 is «{ds1}», DS2 is «{ds2}».',
      'chip-from-emulator': 'The chip images are taken from «{file}».',
      'chip-aside': 'Left aside (no chip images, or copies): {names}.',
      'chip-made': 'Made {ds1} and {ds2} ({length} each) with {pictures}, and velk3.bin for emulators.',
      'pictures-1': '1 picture', 'pictures-n': '{n} pictures',
      'velk3ris-said': 'What velk3ris would say (in Russian)',
      'download-all': 'Download everything in one zip: {name}',
      'download-all-note': 'The zip holds the files of every picture in the slots and, when they were made, the new chip images and velk3.bin.',
      'zip-failed': 'The zip could not be made. Download the files one by one.',
      'one-picture': 'The AT29C512 board takes one picture only: the pictures of slots 2 to 5 are not in it.',
      'no-pictures': 'No picture in the slots: no new chip images were made, velk3.bin is made of the source ones.',
      'inside': '3. Looking inside',
      'inside-note': 'Choose a chip pair (source or new) or a velk3.bin to see the pictures it holds, with their palettes.',
      'choose-inside': 'Choose a chip pair or velk3.bin…',
      'not-firmware': 'This is no ВЕЛК-3 firmware: choose a velk3.bin ({e010} or {e512}) or the two chip images of one board, with DS1 and DS2 in their names ({l010} or {l512}).',
      'board': 'A board with {chips} chips.',
      'inside-picture': 'Picture {n} of the firmware',
      'busy': 'Working…',
      'busy-of': 'Working… {i} of {n}',
      'about': 'About this page',
      'about-note': 'The pictures are read (turned by their EXIF orientation, with their colour profile), reduced to the console\'s colours and built into the firmware by the same libraries and code as velk3img and velk3ris, compiled to WebAssembly. Free software, GPL-3.0-or-later.',
    },
  };
  const FIT_KEYS = ['fit-fit', 'fit-fill', 'fit-stretch'];
  const TV_KEYS = ['tv-used-pal', 'tv-used-ntsc', 'tv-used-square'];
  // The firmware's lengths: a chip image and velk3.bin of each board.
  const LENGTHS = { l010: 130924, l512: 53788, e010: 261848, e512: 107576 };
  // Chip sorting outcomes, as web/chip_pair_check.h numbers them.
  const SORT = ['sorted', 'nothing', 'ask', 'picture', 'wrong-length', 'only-one', 'mixed',
    'too-many', 'same'];

  const stored = (() => {
    try {
      return window.localStorage.getItem('velk3-language');
    } catch (e) {
      return null;
    }
  })();
  let language = stored === 'en' ? 'en' : 'ru';
  const t = (key, values) => {
    let text = TEXTS[language][key] ?? TEXTS.ru[key] ?? '';
    for (const [name, value] of Object.entries(values || {})) text = text.replaceAll(`{${name}}`, value);
    return text;
  };
  // A number as the page's language writes it: 130 924 (a no-break space
  // between groups of three digits) or 130,924.
  const number = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, language === 'ru' ? '\u00a0' : ',');
  // A count of bytes with the noun in its form for the number.
  function bytes(n) {
    if (language !== 'ru') return `${number(n)} ${n === 1 ? 'byte' : 'bytes'}`;
    const ten = n % 10;
    const hundred = n % 100;
    const noun = ten === 1 && hundred !== 11 ? 'байт'
      : ten >= 2 && ten <= 4 && (hundred < 12 || hundred > 14) ? 'байта' : 'байтов';
    return `${number(n)}\u00a0${noun}`;
  }
  const lengths = () => Object.fromEntries(Object.entries(LENGTHS).map(([k, v]) => [k, bytes(v)]));
  const quoted = (names) => names.map((name) => `«${name}»`).join(', ');
  const $ = (id) => document.getElementById(id);
  const element = (tag, props, ...children) => {
    const e = document.createElement(tag);
    Object.assign(e, props || {});
    for (const child of children) if (child != null) e.append(child);
    return e;
  };
  const textOf = (bytesOf) => (bytesOf ? new TextDecoder().decode(bytesOf) : '');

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
    // The parts of a Result, as web/picture_decode.js reads them.
    take: (result) => velkPictures.take(result),
    import(image, options) {
      const ptr = Module._malloc(image.rgba.length);
      Module.HEAPU8.set(image.rgba, ptr);
      const background = parseInt(options.background.slice(1), 16) >>> 0;
      const result = Module._velk_import(ptr, image.width, image.height, image.shrink, options.fit, options.tv,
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
    lookInside(files, tv) { return this.withSets((set) => Module._velk_look_inside(set, tv), files); },
    // The test card at `card` of cards() drawn for `tv`, with the parts of
    // import() but the fitted picture.
    testCard(card, tv, evenLevels) { return this.take(Module._velk_test_card(card, tv, evenLevels ? 1 : 0)); },
    // The test cards: { name, en, ru } each, as velk3img's card names and
    // its help tells them.
    cards() {
      const result = this.take(Module._velk_test_cards());
      const part = (name) => textOf(result.parts.get(name));
      const list = [];
      for (let i = 0; result.parts.has(String(i)); ++i) list.push({ name: part(String(i)), en: part(`en/${i}`), ru: part(`ru/${i}`) });
      return list;
    },
    // The television's shape: the width of an element over its height, and
    // the width of its previews (tv.png), 480 lines high.
    pixelAspect: (tv) => Module._velk_pixel_aspect(tv),
    tvWidth: (tv) => Module._velk_tv_width(tv),
    zip(files) { return this.withSets(Module._velk_zip, files); },
    // The chosen files sorted into a chip pair; ds1: the place of the file
    // the user said is DS1, or -1.
    chipSort(files, ds1) { return this.withSets((set) => Module._velk_chip_sort(set, ds1), files); },
  };

  // ---- Work that takes a moment runs one piece after another and shows
  // that it is working, with "2 of 5" when several pictures are worked.
  // body[data-pending] marks work asked for and not yet done.
  let chain = Promise.resolve();
  let pending = 0;
  const queue = (work) => {
    if (++pending === 1) {
      document.body.setAttribute('data-pending', 'true');
      // What the zip would hold is being made anew.
      for (const button of document.querySelectorAll('#download-all button')) button.disabled = true;
    }
    const done = chain.then(work).finally(() => {
      if (--pending === 0) {
        document.body.removeAttribute('data-pending');
        renderDownloadAll();
      }
    });
    chain = done.catch((error) => console.error(error));
    return done;
  };
  let busyCount = 0;
  const showBusy = (i, n) => { $('busy').textContent = n > 1 ? t('busy-of', { i, n }) : t('busy'); };
  // Lets the badge show before the engine takes the thread.
  const paint = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  async function busy(work) {
    if (++busyCount === 1) showBusy(0, 0);
    $('busy').hidden = false;
    document.body.setAttribute('aria-busy', 'true');
    await paint();
    try {
      return await work();
    } finally {
      if (--busyCount === 0) {
        $('busy').hidden = true;
        document.body.removeAttribute('aria-busy');
      }
    }
  }
  // Works items one by one under one badge that counts them.
  async function busyEach(items, work) {
    await busy(async () => {
      for (const [i, item] of items.entries()) {
        showBusy(i + 1, items.length);
        if (i > 0) await paint();
        await work(item);
      }
    });
  }

  // velk3img's own decoders (web/picture_decode.js): the picture, shrunk as
  // far as `fit` on the television `tv` allows, or why velk3img refuses the
  // file, said in the page's language of the moment.
  async function decode(file, fit, tv, frame) {
    const decoded = await velkPictures.forFit(file, fit, tv, frame);
    if (decoded.refusal) decoded.error = { toString: () => decoded.refusal[language] };
    return decoded;
  }

  const readFile = async (file) => ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });

  // ---- Results not yet saved: leaving the page asks first.
  function unsaved() {
    if (chips.made && !chips.made.saved) return true;
    return slots.some((slot) => slot.picture && slot.picture.result && !slot.picture.saved);
  }
  const warnBeforeLeaving = (e) => {
    e.preventDefault();
    e.returnValue = '';
  };
  let warning = false;
  function updateWarning() {
    const now = unsaved();
    if (now === warning) return;
    warning = now;
    if (now) window.addEventListener('beforeunload', warnBeforeLeaving);
    else window.removeEventListener('beforeunload', warnBeforeLeaving);
    document.body.toggleAttribute('data-unsaved', now);
  }

  // Download links keep their object URLs until what they offer is replaced;
  // following one counts what it offers as saved.
  function downloadLink(name, bytesOf, urls, type, saved) {
    const url = URL.createObjectURL(new Blob([bytesOf], { type: type || 'application/octet-stream' }));
    urls.push(url);
    return element('a', { className: 'download', href: url, download: name, textContent: name,
      onclick: () => {
        if (saved) saved();
        updateWarning();
      } });
  }
  const freeUrls = (urls) => { for (const url of urls.splice(0)) URL.revokeObjectURL(url); };

  // A preview in the shape of the television `tv`: its width in CSS
  // pixels half that of the set's own preview, 240 high (or narrower, with
  // the same shape, where the screen is narrower).
  function tvShaped(view, tv) {
    const width = engine.tvWidth(tv);
    view.style.setProperty('--tv-width', `${width / 2}px`);
    view.style.aspectRatio = `${width} / 480`;
    return view;
  }
  // The 320 x 240 picture `rgba` drawn on a canvas, shown in the shape of
  // the television `tv`.
  function screenCanvas(rgba, label, tv) {
    const canvas = element('canvas', { className: 'screen', width: 320, height: 240 });
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', label);
    canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba), 320, 240), 0, 0);
    return tvShaped(canvas, tv);
  }
  // The preview `png` as the television `tv` shows it (tv.png of a Result).
  function screenImage(png, label, urls, tv, className = 'screen') {
    const url = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
    urls.push(url);
    return tvShaped(element('img', { className, src: url, alt: label, width: engine.tvWidth(tv), height: 480 }), tv);
  }

  // The palette's 16 groups as the dialogue asks for them, each with its colour.
  function paletteList(text, colours) {
    const words = textOf(text).trim().split('\n');
    const list = element('ol', { className: 'groups' });
    words.forEach((word, i) => {
      const swatch = element('span', { className: 'swatch' });
      swatch.style.background = `rgb(${colours[3 * i]},${colours[3 * i + 1]},${colours[3 * i + 2]})`;
      swatch.setAttribute('aria-hidden', 'true');
      list.append(element('li', {}, swatch, t('group', { n: i + 1, word })));
    });
    return list;
  }

  // A question with two answers, in a dialog of the page; true for the first.
  function ask(question, yes, no) {
    const dialog = $('ask');
    $('ask-text').textContent = question;
    $('ask-yes').textContent = yes;
    $('ask-no').textContent = no;
    return new Promise((resolve) => {
      const answer = (value) => () => {
        dialog.onclose = null;
        dialog.close();
        resolve(value);
      };
      $('ask-yes').onclick = answer(true);
      $('ask-no').onclick = answer(false);
      dialog.onclose = () => resolve(false);
      dialog.showModal();
      $('ask-yes').focus();
    });
  }

  // ---- Pictures, in slots 1 to 5.
  const slots = Array.from({ length: 5 }, (_, i) => ({ n: i + 1, urls: [], picture: null, removed: null }));

  const currentOptions = () => ({
    fit: Number(document.querySelector('input[name=fit]:checked').value),
    tv: Number(document.querySelector('input[name=tv]:checked').value),
    dither: $('dither').checked,
    evenLevels: $('even-levels').checked,
    background: $('background').value,
  });
  const sameOptions = (a, b) => a.fit === b.fit && a.tv === b.tv && a.dither === b.dither &&
    a.evenLevels === b.evenLevels && a.background === b.background;
  // A test card is drawn for the television and the levels alone.
  const sameCardOptions = (a, b) => a.tv === b.tv && a.evenLevels === b.evenLevels;

  // The test cards, as the engine names them (filled in at the start).
  let testCards = [];
  // What a slot's picture is called: its file's name, or its test card's.
  const nameOf = (picture) => {
    if (picture.card == null) return picture.name;
    const card = testCards[picture.card];
    return t('card-name', { name: card.name, what: card[language] });
  };

  async function putPicture(slot, file) {
    const options = currentOptions();
    const decoded = await decode(file, options.fit, options.tv);
    if (decoded.error) {
      slot.picture = { name: file.name, error: decoded.error };
      slot.removed = null;
      return;
    }
    importInto(slot, file.name, decoded.image, options, null);
  }

  // crop: the framing, { x, y, width, height } in the upright picture's
  // pixels as velk3img's --crop takes them, or null for the whole picture.
  function importInto(slot, name, image, options, crop) {
    const result = engine.import(image, options);
    slot.picture = { name, image, options, result, saved: false, crop };
    slot.removed = null;
  }
  // The test card at `card` of testCards drawn into the slot for the
  // options of the moment.
  function putCard(slot, card, options) {
    slot.picture = { card, options, result: engine.testCard(card, options.tv, options.evenLevels), saved: false,
      crop: null };
    slot.removed = null;
  }
  // The framing as the decoding takes it: the crop, and the background
  // that shows where it reaches past the picture's edges.
  const frameOf = (crop, options) => (crop ? { crop, background: options.background } : null);

  // Every picture made anew when an option changes, decoded again from its
  // file when the new fit needs it larger.
  // A test card is drawn anew for another television or other levels.
  const outdated = () => slots.filter((slot) => slot.picture && (slot.picture.card != null
    ? !sameCardOptions(slot.picture.options, currentOptions())
    : slot.picture.image && !sameOptions(slot.picture.options, currentOptions())));
  async function applyOptions() {
    const stale = outdated();
    if (!stale.length) return;
    await busyEach(stale, async (slot) => {
      const options = currentOptions();
      if (slot.picture.card != null) {
        putCard(slot, slot.picture.card, options);
        renderSlot(slot);
        return;
      }
      const { crop } = slot.picture;
      const decoded = await decode(slot.picture.image, options.fit, options.tv, frameOf(crop, options));
      if (decoded.error) {
        slot.picture = { name: slot.picture.name, error: decoded.error };
      } else {
        importInto(slot, slot.picture.name, decoded.image, options, crop);
      }
      renderSlot(slot);
    });
    renderStrip();
    await refreshChips();
  }

  function removePicture(slot) {
    slot.removed = slot.picture;
    slot.picture = null;
    freeUrls(slot.urls);
    renderSlot(slot);
    renderStrip();
    slot.card.querySelector('button.undo').focus();
    queue(refreshChips);
  }
  function undoRemove(slot) {
    slot.picture = slot.removed;
    slot.removed = null;
    renderSlot(slot);
    slot.card.querySelector('button.remove').focus();
    queue(async () => {
      await applyOptions();
      await refreshChips();
    });
  }

  function renderSlot(slot) {
    const card = slot.card;
    const frameFocused = document.activeElement && document.activeElement.classList.contains('frame') &&
      card.contains(document.activeElement);
    freeUrls(slot.urls);
    card.replaceChildren();
    const picture = slot.picture;
    card.classList.toggle('empty', !picture);
    const title = element('h3', { id: `slot-${slot.n}-title`,
      textContent: t('slot', { n: slot.n }) + (picture ? ` — ${nameOf(picture)}` : '') });
    card.append(title);
    if (!picture) {
      if (slot.removed) {
        card.append(element('p', { textContent: t('removed', { name: nameOf(slot.removed), n: slot.n }) }),
          element('button', { type: 'button', className: 'undo', textContent: t('undo'),
            onclick: () => undoRemove(slot) }));
      } else {
        card.append(element('p', { className: 'hint', textContent: t('slot-empty', { n: slot.n }) }));
      }
      card.append(cardChoice(slot));
      updateWarning();
      return;
    }
    if (picture.error || picture.result.status !== 0) {
      card.append(element('p', { className: 'bad', textContent: picture.error || picture.result.text }));
    } else {
      const parts = picture.result.parts;
      const saved = () => { picture.saved = true; };
      const { options } = picture;
      const shown = screenImage(parts.get('tv.png'), t('shown'), slot.urls, options.tv);
      const levels = t(options.evenLevels ? 'levels-even' : 'levels-measured');
      if (picture.card != null) {
        // A test card is drawn for the screen as it is: nothing to frame.
        card.append(element('figure', {}, shown, element('figcaption', { textContent: t('shown') })),
          element('p', { className: 'note', textContent: t('card-no-frame') }),
          element('p', { className: 'note', textContent: t('card-used', { tv: t(TV_KEYS[options.tv]), levels }) }));
      } else {
        const frame = framingView(slot, shown);
        card.append(element('figure', {}, frame, element('figcaption', { textContent: t('shown') })),
          element('div', { className: 'framing' },
            element('p', { className: 'note', id: `slot-${slot.n}-frame-hint`, textContent: t('frame-hint') }),
            framingLine(slot)));
        if (frameFocused) frame.focus({ preventScroll: true });
        // Made anew while it was being framed: the framing shown on the new
        // preview, and settled a moment later (the pointers that moved it
        // stay with the old one).
        if (slot.framing) {
          showFraming(slot);
          settleFraming(slot, true);
        }
        card.append(element('p', { className: 'note', textContent: t('options-used', {
          fit: t(FIT_KEYS[options.fit]), dither: t(options.dither ? 'yes' : 'no'), levels,
          tv: t(TV_KEYS[options.tv]) }) }));
      }
      if (parts.has('transparent')) {
        card.append(element('p', { className: 'note',
          textContent: t('transparent', { colour: picture.options.background }) }));
      }
      const downloads = element('p', {}, `${t('downloads')} `);
      downloads.append(downloadLink(`ris${slot.n}.bin`, parts.get('ris.bin'), slot.urls, null, saved),
        downloadLink(`ris${slot.n}.palette`, parts.get('ris.palette'), slot.urls, 'text/plain', saved),
        downloadLink(`ris${slot.n}.png`, parts.get('ris.png'), slot.urls, 'image/png', saved));
      card.append(downloads);
      card.append(element('details', {}, element('summary', { textContent: t('more') }),
        parts.has('fitted') ? element('figure', {}, screenCanvas(parts.get('fitted'), t('original'), options.tv),
          element('figcaption', { textContent: t('original') })) : null,
        element('h4', { textContent: t('groups') }),
        paletteList(parts.get('ris.palette'), parts.get('ris.colours'))));
    }
    card.append(element('button', { type: 'button', className: 'remove', textContent: t('remove'),
      onclick: () => removePicture(slot) }), cardChoice(slot));
    updateWarning();
  }

  // The choice of a test card for the slot: chosen, the card takes the
  // slot (asking first when a picture of a file is there).
  function cardChoice(slot) {
    const id = `slot-${slot.n}-card`;
    const select = element('select', { id, className: 'card' },
      element('option', { value: '', textContent: t('card-none') }),
      ...testCards.map((card, i) => element('option', { value: String(i),
        textContent: language === 'ru' ? card.ru : `${card.name} (${card.en})` })));
    const now = slot.picture && slot.picture.card;
    select.value = now != null ? String(now) : '';
    select.addEventListener('change', async () => {
      const card = select.value === '' ? null : Number(select.value);
      if (card == null || card === now) return;
      const old = slot.picture;
      if (old && old.card == null && !await ask(t('replace-question', { n: slot.n, old: nameOf(old),
        name: nameOf({ card }) }), t('replace'), t('keep'))) {
        select.value = '';
        return;
      }
      await queue(async () => {
        await busy(async () => {
          putCard(slot, card, currentOptions());
          renderSlot(slot);
          renderStrip();
        });
        await refreshChips();
      });
    });
    return element('p', { className: 'card-choice' }, element('label', { htmlFor: id, textContent: `${t('card')} ` }),
      select);
  }

  // ---- Framing: the part of the upright picture that goes to the screen,
  // moved and zoomed in the slot's preview, held as velk3img's --crop
  // X,Y,W,H (whole pixels of the upright picture) and made as `velk3img
  // import --crop` makes it. While the preview is dragged it only moves
  // (a CSS transform); the picture is made anew when the drag ends, or a
  // moment after the last turn of the wheel or key.
  const CROP_REACH = 60000;  // velk3img's crop_reach (picture_crop.h)
  const SETTLE_MS = 300;
  const formatCrop = (c) => `--crop ${c.x},${c.y},${c.width},${c.height}`;

  // The rectangle of the upright picture that the screen shows of `crop`
  // (the whole picture when null) for `fit` on the television `tv`: fitted,
  // the screen's shape around it; filled, the screen's shape within it;
  // stretched, itself. The screen's shape is the set's: 320 elements of
  // its width over 240 of its height.
  function viewOf(crop, image, fit, tv) {
    const r = crop || { x: 0, y: 0, width: image.uprightWidth, height: image.uprightHeight };
    if (fit === 2) return { ...r };
    const shape = 320 * engine.pixelAspect(tv) / 240;
    const wider = r.width > r.height * shape;
    const keepWidth = (fit === 0) === wider;
    const width = keepWidth ? r.width : r.height * shape;
    const height = keepWidth ? r.width / shape : r.height;
    return { x: r.x + (r.width - width) / 2, y: r.y + (r.height - height) / 2, width, height };
  }
  // A crop in whole pixels within velk3img's bounds.
  function wholeCrop(c) {
    const clamp = (v, low, high) => Math.min(high, Math.max(low, Math.round(v)));
    return { x: clamp(c.x, -CROP_REACH, CROP_REACH), y: clamp(c.y, -CROP_REACH, CROP_REACH),
      width: clamp(c.width, 1, CROP_REACH), height: clamp(c.height, 1, CROP_REACH) };
  }
  const sameCrop = (a, b) => (!a && !b) ||
    (a && b && a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height);

  // The framing line under the preview: the crop as velk3img takes it, or
  // the whole picture, and the way back to it.
  function framingLine(slot) {
    const line = element('p', { className: 'note framing-line' });
    const crop = slot.framing ? slot.framing.crop && wholeCrop(slot.framing.crop) : slot.picture.crop;
    if (!crop) {
      line.append(element('span', { id: `slot-${slot.n}-crop`, textContent: t('frame-whole') }));
      return line;
    }
    line.append(`${t('frame-crop')} `, element('code', { id: `slot-${slot.n}-crop`, textContent: formatCrop(crop) }),
      ' ', element('button', { type: 'button', className: 'reset', textContent: t('frame-reset'),
        onclick: () => resetFrame(slot) }));
    return line;
  }

  // A framing begun: the work that makes the picture anew waits in the
  // queue (so the page counts as busy) until the framing settles.
  function beginFraming(slot) {
    if (slot.framing) return slot.framing;
    const picture = slot.picture;
    let settle;
    const settled = new Promise((resolve) => { settle = resolve; });
    slot.framing = { picture, crop: picture.crop ? { ...picture.crop } : viewOf(null, picture.image,
      picture.options.fit, picture.options.tv), settle, timer: 0 };
    queue(async () => {
      await settled;
      const framing = slot.framing;
      slot.framing = null;
      // The picture may have been made anew meanwhile (an option changed
      // before), but not replaced or removed.
      const now = slot.picture;
      if (!now || !now.image || now.image.file !== framing.picture.image.file) return;
      await reframe(slot, framing.crop && wholeCrop(framing.crop));
    });
    return slot.framing;
  }
  function settleFraming(slot, later) {
    const framing = slot.framing;
    if (!framing) return;
    clearTimeout(framing.timer);
    if (later) framing.timer = setTimeout(framing.settle, SETTLE_MS);
    else framing.settle();
  }
  async function reframe(slot, crop) {
    const picture = slot.picture;
    if (sameCrop(crop, picture.crop)) {
      renderSlot(slot);
      return;
    }
    await busy(async () => {
      const options = picture.options;
      const decoded = await decode(picture.image, options.fit, options.tv, frameOf(crop, options));
      if (decoded.error) {
        slot.picture = { name: picture.name, error: decoded.error };
      } else {
        importInto(slot, picture.name, decoded.image, options, crop);
      }
      renderSlot(slot);
      renderStrip();
    });
    await refreshChips();
  }
  function resetFrame(slot) {
    const framing = beginFraming(slot);
    framing.crop = null;
    showFraming(slot);
    settleFraming(slot, false);
  }

  // The preview moved and scaled to show the framing of the moment, and
  // the framing line with it.
  function showFraming(slot) {
    const framing = slot.framing;
    const frame = slot.card.querySelector('.frame');
    if (!framing || !frame) return;
    const picture = slot.picture;
    const shown = viewOf(picture.crop, picture.image, picture.options.fit, picture.options.tv);
    const next = viewOf(framing.crop, picture.image, picture.options.fit, picture.options.tv);
    const w = frame.clientWidth;
    const h = frame.clientHeight;
    const view = frame.querySelector('img');
    view.style.transform = `translate(${(shown.x - next.x) / next.width * w}px, ${(shown.y - next.y) / next.height * h}px) `
      + `scale(${shown.width / next.width}, ${shown.height / next.height})`;
    slot.card.querySelector('p.framing-line').replaceWith(framingLine(slot));
  }
  // Moves the picture by dx, dy pixels of the preview.
  function moveFrame(slot, dx, dy) {
    const framing = beginFraming(slot);
    const frame = slot.card.querySelector('.frame');
    const picture = slot.picture;
    framing.crop = framing.crop || viewOf(null, picture.image, picture.options.fit, picture.options.tv);
    const view = viewOf(framing.crop, picture.image, picture.options.fit, picture.options.tv);
    framing.crop = { ...framing.crop, x: framing.crop.x - dx * view.width / frame.clientWidth,
      y: framing.crop.y - dy * view.height / frame.clientHeight };
    showFraming(slot);
  }
  // Zooms the picture `by` times about the point x, y of the preview; no
  // further in than a few pixels, nor out than velk3img's crops reach.
  function zoomFrame(slot, by, x, y) {
    const framing = beginFraming(slot);
    const frame = slot.card.querySelector('.frame');
    const picture = slot.picture;
    const crop = framing.crop || viewOf(null, picture.image, picture.options.fit, picture.options.tv);
    const view = viewOf(crop, picture.image, picture.options.fit, picture.options.tv);
    const px = view.x + x * view.width / frame.clientWidth;
    const py = view.y + y * view.height / frame.clientHeight;
    const next = { x: px + (crop.x - px) / by, y: py + (crop.y - py) / by, width: crop.width / by,
      height: crop.height / by };
    const fits = (c) => Math.min(c.width, c.height) >= 8 && Math.max(c.width, c.height) <= CROP_REACH &&
      Math.max(Math.abs(c.x), Math.abs(c.y)) <= CROP_REACH;
    if (fits(next) || !fits(crop)) framing.crop = next;
    else framing.crop = crop;
    showFraming(slot);
  }

  // The slot's preview as the place where the picture is framed: pointers
  // (a mouse or one finger drag it, two fingers pinch), the wheel, and the
  // keys when it has the focus.
  function framingView(slot, view) {
    const frame = element('div', { className: 'frame', tabIndex: 0 }, view);
    frame.setAttribute('role', 'group');
    frame.setAttribute('aria-label', t('frame-label', { n: slot.n }));
    frame.setAttribute('aria-describedby', `slot-${slot.n}-frame-hint`);
    frame.style.background = slot.picture.options.background;
    view.draggable = false;
    const pointers = new Map();
    const at = (e) => {
      const box = frame.getBoundingClientRect();
      return { x: e.clientX - box.left, y: e.clientY - box.top };
    };
    // The two fingers' middle and distance apart.
    const pinch = () => {
      const [a, b] = [...pointers.values()];
      return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2, apart: Math.hypot(a.x - b.x, a.y - b.y) };
    };
    frame.addEventListener('pointerdown', (e) => {
      if (e.button !== 0 || pointers.size >= 2) return;
      e.preventDefault();
      frame.focus({ preventScroll: true });
      try {
        frame.setPointerCapture(e.pointerId);
      } catch (error) {
        // A pointer the browser does not track: followed without capture.
      }
      pointers.set(e.pointerId, at(e));
    });
    frame.addEventListener('pointermove', (e) => {
      const last = pointers.get(e.pointerId);
      if (!last) return;
      const now = at(e);
      if (pointers.size === 1) {
        if (now.x === last.x && now.y === last.y) return;
        pointers.set(e.pointerId, now);
        moveFrame(slot, now.x - last.x, now.y - last.y);
        return;
      }
      const before = pinch();
      pointers.set(e.pointerId, now);
      const after = pinch();
      moveFrame(slot, after.x - before.x, after.y - before.y);
      if (before.apart > 0 && after.apart > 0) zoomFrame(slot, after.apart / before.apart, after.x, after.y);
    });
    const lift = (e) => {
      if (!pointers.delete(e.pointerId)) return;
      if (pointers.size === 0) settleFraming(slot, false);
    };
    frame.addEventListener('pointerup', lift);
    frame.addEventListener('pointercancel', lift);
    frame.addEventListener('wheel', (e) => {
      e.preventDefault();
      const lines = e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? frame.clientHeight : 1;
      const point = at(e);
      zoomFrame(slot, 2 ** (-e.deltaY * lines / 500), point.x, point.y);
      settleFraming(slot, true);
    }, { passive: false });
    frame.addEventListener('keydown', (e) => {
      const step = frame.clientWidth / 40;
      const moves = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
      const centre = [frame.clientWidth / 2, frame.clientHeight / 2];
      if (e.altKey || e.ctrlKey || e.metaKey) return;
      if (moves[e.key]) moveFrame(slot, ...moves[e.key]);
      else if (['+', '='].includes(e.key)) zoomFrame(slot, 1.25, ...centre);
      else if (['-', '−', '_'].includes(e.key)) zoomFrame(slot, 1 / 1.25, ...centre);
      else if (e.key === '0') {
        resetFrame(slot);
        e.preventDefault();
        return;
      } else return;
      e.preventDefault();
      settleFraming(slot, true);
    });
    return frame;
  }

  // Files chosen or dropped for slot `first`: the first goes there (asking
  // before it replaces a picture), the others into the free slots after it,
  // then before it; the page says where each went and which did not fit.
  async function choosePictures(files, first) {
    const chosen = Array.from(files);
    if (!chosen.length) return;
    const placed = [];
    let rest = chosen;
    const target = slots[first - 1];
    // A slot already promised to a file still on its way counts as taken.
    const free = (slot) => !slot.picture && !slot.incoming;
    if (free(target) || (!target.incoming && await ask(t('replace-question', { n: first, old: nameOf(target.picture),
      name: chosen[0].name }), t('replace'), t('keep')))) {
      placed.push([target, chosen[0]]);
      rest = chosen.slice(1);
    }
    const order = [...slots.slice(first), ...slots.slice(0, first - 1)];
    for (const slot of order) {
      if (!rest.length) break;
      if (free(slot)) {
        placed.push([slot, rest[0]]);
        rest = rest.slice(1);
      }
    }
    const report = $('picture-report');
    const lines = [];
    if (chosen.length > 1 || placed.length !== 1 || placed[0][0] !== target) {
      if (placed.length) lines.push(placed.map(([slot, file]) => t('placed', { name: file.name, n: slot.n })).join('; ') + '.');
      if (rest.length) lines.push(t('kept-out', { names: quoted(rest.map((file) => file.name)) }));
    }
    report.textContent = lines.join(' ');
    report.hidden = !lines.length;
    for (const [slot] of placed) slot.incoming = true;
    await queue(async () => {
      try {
        await busyEach(placed, async ([slot, file]) => {
          slot.incoming = false;
          await putPicture(slot, file);
          renderSlot(slot);
          renderStrip();
        });
      } finally {
        for (const [slot] of placed) slot.incoming = false;
      }
      await refreshChips();
    });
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

  // The five slots at a glance, beside the chip step.
  const strip = { urls: [] };
  function renderStrip() {
    freeUrls(strip.urls);
    $('strip').replaceChildren(...slots.map((slot) => {
      const result = slot.picture && slot.picture.result;
      const name = slot.picture ? nameOf(slot.picture) : t('strip-empty');
      const view = result && result.status === 0
        ? screenImage(result.parts.get('tv.png'), '', strip.urls, slot.picture.options.tv, '')
        : element('span', { className: 'none' });
      if (view.tagName === 'IMG') view.setAttribute('aria-hidden', 'true');
      return element('li', {}, element('a', { href: `#slot-${slot.n}`, title: name },
        view, element('span', { className: 'label', textContent: `${slot.n}. ${name}` })));
    }));
  }

  // ---- Chip images: the new pair and velk3.bin.
  const chips = { files: null, ds1: -1, urls: [], made: null };

  function chipMessage(sort) {
    const part = (name) => textOf(sort.parts.get(name));
    const values = { file: part('file'), other: part('other'), board: part('board'),
      otherBoard: part('other-board'), count: part('count'), length: bytes(Number(part('length'))),
      ...lengths() };
    const key = { 'picture': 'chip-picture', 'wrong-length': 'chip-length', 'only-one': 'chip-only-one',
      'mixed': 'chip-mixed', 'too-many': 'chip-too-many', 'same': 'chip-same' }[SORT[sort.status]];
    return t(key, values);
  }

  async function refreshChips() {
    const box = $('chip-result');
    if (!chips.files) return;
    await busy(async () => {
      freeUrls(chips.urls);
      chips.made = null;
      const sort = engine.chipSort(chips.files, chips.ds1);
      const what = SORT[sort.status];
      const part = (name) => textOf(sort.parts.get(name));
      box.replaceChildren();
      if (what === 'nothing') return;
      if (what === 'ask') {
        const choose = (name) => element('button', { type: 'button', className: 'ds1',
          textContent: t('chip-is-ds1', { file: name }), onclick: () => {
            chips.ds1 = chips.files.findIndex((file) => file.name === name);
            queue(async () => {
              await refreshChips();
              box.focus();
            });
          } });
        box.append(element('p', { id: 'chip-message', textContent: t('chip-ask', { file: part('file'),
          other: part('other') }) }), choose(part('file')), choose(part('other')));
        return;
      }
      if (what !== 'sorted') {
        box.append(element('p', { className: 'bad', id: 'chip-message', textContent: chipMessage(sort) }));
        return;
      }
      const chipsName = part('board');
      const pair = [...sort.parts].filter(([name]) => /^G\d{3}DS[12]\.bin$/.test(name))
        .map(([name, bytesOf]) => ({ name, bytes: bytesOf }));
      const result = engine.chipImages(pair, pictureFiles());
      const lines = [t('board', { chips: chipsName }),
        sort.parts.has('velk3.bin') ? t('chip-from-emulator', { file: part('file') })
          : t('chip-sorted', { ds1: part('file'), ds2: part('other') })];
      if (sort.parts.has('aside')) {
        lines.push(t('chip-aside', { names: quoted(part('aside').trim().split('\n')) }));
      }
      if (result.status !== 0) {
        box.append(element('p', { textContent: lines.join(' ') }),
          element('p', { className: 'bad', id: 'chip-message', textContent: result.text }));
        return;
      }
      const made = [...result.parts.keys()].filter((name) => /DS\d\d\.bin$/.test(name));
      if (made.length === 2) {
        const count = slots.slice(0, chipsName === 'AT29C512' ? 1 : 5)
          .filter((slot) => slot.picture && slot.picture.result && slot.picture.result.status === 0).length;
        lines.push(t('chip-made', { ds1: made[0], ds2: made[1], length: bytes(result.parts.get(made[0]).length),
          pictures: count === 1 ? t('pictures-1') : t('pictures-n', { n: count }) }));
      }
      box.append(element('p', { id: 'chip-message', textContent: lines.join(' ') }));
      if (chipsName === 'AT29C512' && slots.slice(1).some((s) => s.picture)) {
        box.append(element('p', { className: 'note', textContent: t('one-picture') }));
      }
      if (made.length === 0) box.append(element('p', { className: 'note', textContent: t('no-pictures') }));
      const taken = slots.filter((slot) => slot.picture && slot.picture.result);
      chips.made = { saved: false, board: pair[0].name.slice(0, 4),
        files: [...result.parts].filter(([name]) => name.endsWith('.bin')) };
      const saved = () => {
        chips.made.saved = true;
        for (const slot of taken) slot.picture.saved = true;
      };
      const downloads = element('p', {}, `${t('downloads')} `);
      for (const [name, bytesOf] of result.parts) {
        if (name.endsWith('.bin')) downloads.append(downloadLink(name, bytesOf, chips.urls, null, saved));
      }
      box.append(downloads);
      if (language === 'ru') {
        box.append(element('details', {}, element('summary', { textContent: t('velk3ris-said') }),
          element('pre', { className: 'log', id: 'chip-log', textContent: result.text })));
      }
    });
    updateWarning();
  }

  async function chooseChips(files) {
    const chosen = Array.from(files);
    await queue(async () => {
      chips.files = await Promise.all(chosen.map(readFile));
      chips.ds1 = -1;
      await refreshChips();
    });
  }

  // ---- Everything in one zip: every slot's picture files, and the chip
  // pair's new images and velk3.bin when they were made. The zip is named
  // for what it holds: "velk3", the board's chip images' name (G010 or
  // G512) when the chip pair's files are in it, and risN for each slot whose
  // picture is, joined by "-": velk3-ris1-ris3.zip, velk3-G010-ris1-ris3.zip,
  // velk3-G512.zip (velk3.bin of a pair without pictures).
  const everything = { urls: [] };
  function allOutputs() {
    const files = [];
    const name = ['velk3'];
    if (chips.made) name.push(chips.made.board);
    for (const slot of slots) {
      const result = slot.picture && slot.picture.result;
      if (!result || result.status !== 0) continue;
      name.push(`ris${slot.n}`);
      files.push({ name: `ris${slot.n}.bin`, bytes: result.parts.get('ris.bin') },
        { name: `ris${slot.n}.palette`, bytes: result.parts.get('ris.palette') },
        { name: `ris${slot.n}.png`, bytes: result.parts.get('ris.png') });
    }
    if (chips.made) for (const [file, bytesOf] of chips.made.files) files.push({ name: file, bytes: bytesOf });
    return { name: `${name.join('-')}.zip`, files };
  }
  function renderDownloadAll() {
    const box = $('download-all');
    const { name, files } = allOutputs();
    box.hidden = !files.length;
    if (!files.length) {
      box.replaceChildren();
      return;
    }
    box.replaceChildren(element('button', { type: 'button', className: 'main',
      textContent: t('download-all', { name }), disabled: pending > 0, onclick: downloadAll }),
    element('span', { className: 'note', textContent: ` ${t('download-all-note')}` }));
  }
  function downloadAll() {
    const { name, files } = allOutputs();
    const box = $('download-all');
    for (const old of box.querySelectorAll('p.bad')) old.remove();
    const zip = engine.zip(files);
    if (zip.status !== 0) {
      box.append(element('p', { className: 'bad', textContent: t('zip-failed') }));
      return;
    }
    freeUrls(everything.urls);
    const link = downloadLink(name, zip.parts.get('velk3.zip'), everything.urls, 'application/zip', () => {
      if (chips.made) chips.made.saved = true;
      for (const slot of slots) if (slot.picture && slot.picture.result) slot.picture.saved = true;
    });
    link.hidden = true;
    box.append(link);
    link.click();
    link.remove();
  }

  // ---- Looking inside a chip pair or velk3.bin.
  const inside = { files: null, urls: [], tv: 0 };

  // The pictures shown as the television chosen among the options shows
  // them.
  async function renderInside() {
    const box = $('inside-result');
    if (!inside.files) return;
    inside.tv = currentOptions().tv;
    const result = await busy(async () => engine.lookInside(inside.files, inside.tv));
    // What was shown goes only now, so the view is never half drawn.
    freeUrls(inside.urls);
    box.replaceChildren();
    if (result.status !== 0) {
      box.append(element('p', { className: 'bad', textContent: t('not-firmware', lengths()) }));
      return;
    }
    box.append(element('p', { textContent: t('board', { chips: textOf(result.parts.get('board')) }) }));
    for (let n = 1; result.parts.has(`ris${n}.bin`); ++n) {
      const caption = t('inside-picture', { n });
      const downloads = element('p', {}, `${t('downloads')} `);
      downloads.append(downloadLink(`ris${n}.bin`, result.parts.get(`ris${n}.bin`), inside.urls),
        downloadLink(`ris${n}.palette`, result.parts.get(`ris${n}.palette`), inside.urls, 'text/plain'));
      box.append(element('div', { className: 'slot' }, element('h3', { textContent: caption }),
        element('div', { className: 'views' },
          element('figure', {}, screenImage(result.parts.get(`ris${n}.tv.png`), caption, inside.urls, inside.tv)),
          element('div', {}, element('h4', { textContent: t('groups') }),
            paletteList(result.parts.get(`ris${n}.palette`), result.parts.get(`ris${n}.colours`)))),
        downloads));
    }
  }
  async function chooseInside(files) {
    const chosen = Array.from(files);
    await queue(() => busy(async () => {
      inside.files = await Promise.all(chosen.map(readFile));
      await renderInside();
    }));
  }

  // ---- Language, kept for the next visit.
  async function renderAll() {
    document.documentElement.lang = language;
    document.title = t('title');
    for (const e of document.querySelectorAll('[data-t]')) e.textContent = t(e.dataset.t);
    $('language').textContent = t('switch');
    $('language').setAttribute('aria-label', t('switch-label'));
    $('language').setAttribute('aria-pressed', String(language === 'en'));
    for (const slot of slots) renderSlot(slot);
    renderStrip();
    if (!$('picture-report').hidden) $('picture-report').hidden = true;
    await refreshChips();
    await renderInside();
  }

  // Dropping files: onto a slot, or onto a chooser's box.
  function dropTarget(target, take) {
    target.addEventListener('dragover', (e) => { e.preventDefault(); target.classList.add('over'); });
    target.addEventListener('dragleave', () => target.classList.remove('over'));
    target.addEventListener('drop', (e) => {
      e.preventDefault();
      e.stopPropagation();
      target.classList.remove('over');
      if (e.dataTransfer.files.length) take(e.dataTransfer.files);
    });
  }

  function start() {
    for (const slot of slots) {
      slot.card = element('div', { className: 'slot drop empty', id: `slot-${slot.n}`, tabIndex: -1 });
      slot.card.setAttribute('role', 'group');
      slot.card.setAttribute('aria-labelledby', `slot-${slot.n}-title`);
      dropTarget(slot.card, (files) => choosePictures(files, slot.n));
      $('slots').append(slot.card);
    }
    $('picture-input').addEventListener('change', async (e) => {
      const files = Array.from(e.target.files);
      e.target.value = '';
      await choosePictures(files, Number($('slot').value));
    });
    $('chip-input').addEventListener('change', async (e) => {
      const files = Array.from(e.target.files);
      e.target.value = '';
      await chooseChips(files);
    });
    $('inside-input').addEventListener('change', async (e) => {
      const files = Array.from(e.target.files);
      e.target.value = '';
      await chooseInside(files);
    });
    for (const option of document.querySelectorAll('input[name=fit], input[name=tv], #dither, #even-levels, #background')) {
      option.addEventListener('change', () => queue(async () => {
        await applyOptions();
        if (inside.tv !== currentOptions().tv) await renderInside();
      }));
    }
    testCards = engine.cards();
    dropTarget($('picture-drop'), (files) => choosePictures(files, Number($('slot').value)));
    dropTarget($('chip-drop'), chooseChips);
    dropTarget($('inside-drop'), chooseInside);
    // Files dropped elsewhere would make the browser leave the page.
    window.addEventListener('dragover', (e) => e.preventDefault());
    window.addEventListener('drop', (e) => e.preventDefault());
    $('language').addEventListener('click', () => {
      language = language === 'ru' ? 'en' : 'ru';
      try {
        window.localStorage.setItem('velk3-language', language);
      } catch (e) {
        // A browser that keeps nothing for a file: page asks again next time.
      }
      queue(renderAll);
    });
    queue(renderAll).then(() => document.body.setAttribute('data-ready', 'true'));
  }

  if (Module.calledRun) start();
  else Module.onRuntimeInitialized = start;
}());
