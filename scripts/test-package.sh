#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the packages, unpacks the Debian package into a scratch root and
# runs the installed programs there on the demo folder; checks what the
# Windows .zip holds: the programs, needing no DLL beside Windows' own, the
# page, the texts for Notepad (UTF-8 with BOM, CR LF), the READMEs with every
# local file they link, and ВЕРСИИ.txt naming, with its version, every
# library the programs are linked with.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
# python3 reads the .zip; MinGW-w64's objdump reads the programs' imports.
ensure_packages python3 binutils-mingw-w64-x86-64
scripts/package.sh
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x build-package/velk3ris_*.deb "$root/install"
cp -r build-package/demo "$root/demo"
cd "$root/demo"
status=0
out=$({ echo y; cat ris1.palette; } | "$root/install/usr/bin/velk3ris") || status=$?
cd - >/dev/null
fail() { echo "package test: $*" >&2; exit 1; }
[ "$status" -eq 0 ] || fail "the installed velk3ris ended with status $status"
case "$out" in *"Работа программы завершена.") ;; *) fail "no final line: $out" ;; esac
[ "$(stat -c %s "$root/demo/velk3.bin")" -eq 261848 ] || fail "velk3.bin has the wrong length"
[ "$(stat -c %s "$root/demo/G010DS11.bin")" -eq 130924 ] || fail "G010DS11.bin has the wrong length"
version=$("$root/install/usr/bin/velk3img" --version)
[ "$version" = "velk3img $(sed -n 's/^project(velk3ris VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] ||
  fail "velk3img --version says '$version'"
"$root/install/usr/bin/velk3img" extract "$root/demo/velk3.bin" -o "$root/demo" --force >/dev/null
cmp -s "$root/demo/ris1.bin" build-package/demo/ris1.bin || fail "the picture did not come back"
# Each page in English and in Russian.
for page in man1/velk3ris man1/velk3img ru/man1/velk3ris ru/man1/velk3img; do
  man -l "$root/install/usr/share/man/$page.1.gz" >/dev/null 2>&1 ||
    zcat "$root/install/usr/share/man/$page.1.gz" | grep -q '^\.TH' || fail "no man page $page"
done
cmp -s "$root/install/usr/share/velk3ris/velk3.html" build-web/velk3.html ||
  fail "the package lacks the page velk3.html"
zip=$(ls build-windows/velk3ris-*-windows-x86_64.zip)
# What the .zip holds, and what the programs in it link (every fault said on
# stderr).
python3 - "$zip" build-windows build-web/velk3.html <<'PY' || fail "the .zip is not as it should be"
import glob, os, posixpath, re, subprocess, sys, tempfile, urllib.parse, zipfile

zip_path, build, page = sys.argv[1:4]
faults = []
archive = zipfile.ZipFile(zip_path)
# Everything is in one folder, the one the .zip unpacks to.
files = {}
for info in archive.infolist():
    folder, _, name = info.filename.partition('/')
    if folder != os.path.basename(zip_path)[:-len('.zip')]:
        faults.append(f'{info.filename} is outside the folder of the .zip')
    # Explorer and 7-Zip read a name as UTF-8 only when the entry says so.
    if not info.filename.isascii() and not info.flag_bits & 0x800:
        faults.append(f'{info.filename}: a name with letters outside ASCII, not marked UTF-8')
    if name and not name.endswith('/'):
        files[name] = info.filename
wanted = ['velk3ris.exe', 'velk3img.exe', 'velk3.html', 'ПРОЧТИ.txt', 'README.txt', 'ВЕРСИИ.txt',
          'README.md', 'README.ru.md', 'COPYING']
faults += [f'no {name}' for name in wanted if name not in files]
if faults:
    sys.exit('\n'.join(faults))
read = lambda name: archive.read(files[name])

if read('velk3.html') != open(page, 'rb').read():
    faults.append(f'velk3.html is not {page}')

# The texts for Notepad: UTF-8 with its byte order mark, every line ended by CR LF.
texts = {}
for name in ['ПРОЧТИ.txt', 'README.txt', 'ВЕРСИИ.txt']:
    data = read(name)
    if not data.startswith(b'\xef\xbb\xbf'):
        faults.append(f'{name} does not start with the UTF-8 byte order mark')
    try:
        texts[name] = data[3:].decode('utf-8')
    except UnicodeDecodeError as error:
        faults.append(f'{name} is not UTF-8: {error}')
        continue
    lines = data[3:].split(b'\r\n')
    if lines[-1] != b'':
        faults.append(f'{name} does not end with CR LF')
    for number, line in enumerate(lines, 1):
        if b'\r' in line or b'\n' in line:
            faults.append(f'{name}, line {number}: a line end that is not CR LF')
for name in ['ПРОЧТИ.txt', 'README.txt']:
    for program in ['velk3ris.exe', 'velk3img.exe', 'velk3.html']:
        if program not in texts.get(name, program):
            faults.append(f'{name} does not name {program}')

# Every local file the READMEs link is in the .zip, at the path the link gives.
link_targets = re.compile(r'\]\(\s*<?([^)\s>]+)|^\s*\[[^\]]+\]:\s*<?([^\s>]+)|<img\s[^>]*src="([^"]+)"',
                          re.M)
for readme in ['README.md', 'README.ru.md']:
    local = 0
    for groups in link_targets.findall(read(readme).decode()):
        target = ''.join(groups).split('#', 1)[0]
        if not target or re.match(r'[A-Za-z][A-Za-z0-9+.-]*:', target):
            continue
        local += 1
        path = posixpath.normpath(posixpath.join(posixpath.dirname(readme),
                                                 urllib.parse.unquote(target)))
        if path not in files:
            faults.append(f'{readme} links {target}, which the .zip lacks')
    if local == 0:
        faults.append(f'no link to a local file found in {readme} (the session picture at least)')

# ВЕРСИИ.txt: "SOURCE VERSION WHAT" after the heading, a line for every
# library the programs take code from.
listed = {}
body = texts.get('ВЕРСИИ.txt', '').split('\r\n\r\n', 1)
for line in (body[1] if len(body) == 2 else '').splitlines():
    if line.strip():
        source, version = line.split()[:2]
        listed[source] = version
if not listed:
    faults.append('ВЕРСИИ.txt lists no library')
# Each decoder with the version scripts/build-windows-deps.sh built.
stamps = glob.glob(f'{build}/deps/src/*.version')
if not stamps:
    faults.append(f'no {build}/deps/src/*.version: the decoders of this .zip were not built here')
for stamp in stamps:
    source = os.path.basename(stamp)[:-len('.version')]
    built = open(stamp).read().strip()
    if listed.get(source) != built:
        faults.append(f'ВЕРСИИ.txt says {source} {listed.get(source)}; built was {built}')

# Every file of this machine's packages that the links of the programs take
# code from (the linker's --trace of the same link once more) belongs to a
# source package listed with its version; the decoders are in deps/ (above),
# the programs' own libraries in the build folder.
def source_of(path):
    owner = subprocess.run(['dpkg', '-S', path], capture_output=True, text=True)
    if owner.returncode != 0:
        return None
    package = owner.stdout.split(':', 1)[0]
    return subprocess.run(['dpkg-query', '-W', '-f=${source:Package} ${source:Version}', package],
                          capture_output=True, text=True, check=True).stdout.split()

deps = os.path.realpath(f'{build}/deps')
with tempfile.TemporaryDirectory() as scratch:
    for folder, target in [(build, 'velk3ris'), (f'{build}/velk3img-parts', 'velk3img')]:
        link = open(f'{folder}/CMakeFiles/{target}.dir/link.txt').read().strip().splitlines()[-1]
        link = re.sub(r' -o \S+', f' -o {scratch}/{target}.exe', link)
        link = re.sub(r'--out-implib,\S+', f'--out-implib,{scratch}/{target}.dll.a', link)
        trace = subprocess.run(link + ' -Wl,--trace', shell=True, cwd=folder, capture_output=True,
                               text=True)
        if trace.returncode != 0:
            faults.append(f'the link of {target} once more failed: {trace.stderr}')
            continue
        machine = set()
        for line in trace.stdout.splitlines():
            path = os.path.realpath(os.path.join(folder, re.sub(r'\([^()]*\)$', '', line.strip())))
            if path.startswith('/usr/'):
                machine.add(path)
            elif not path.startswith((deps + '/', os.path.realpath(build) + '/')):
                faults.append(f'{target} takes code from {path}, from no known build')
        if not machine:
            faults.append(f'the link trace of {target} names no file of this machine: {trace.stdout}')
        for path in sorted(machine):
            source = source_of(path)
            if source is None:
                faults.append(f'{target} links {path}, which no Debian package holds')
            elif listed.get(source[0]) != source[1]:
                faults.append(f'{target} links {path} of {source[0]} {source[1]}; '
                              f'ВЕРСИИ.txt says {listed.get(source[0])}')
    # Both programs start from a plain folder: they import only DLLs of Windows itself.
    system = {'kernel32.dll', 'msvcrt.dll', 'shell32.dll', 'user32.dll', 'advapi32.dll',
              'gdi32.dll', 'ole32.dll', 'oleaut32.dll', 'comdlg32.dll', 'winspool.drv'}
    for program in ['velk3ris.exe', 'velk3img.exe']:
        path = f'{scratch}/zip-{program}'
        open(path, 'wb').write(read(program))
        dump = subprocess.run(['x86_64-w64-mingw32-objdump', '-p', path], capture_output=True,
                              text=True, check=True).stdout
        dlls = {name.lower() for name in re.findall(r'DLL Name: (\S+)', dump)}
        if 'kernel32.dll' not in dlls:
            faults.append(f'{program}: no imports read (objdump says {dump[:200]})')
        for dll in sorted(dlls - system):
            faults.append(f'{program} needs {dll}, which Windows does not have and the .zip lacks')
if faults:
    sys.exit('\n'.join(faults))
PY
echo "package test: the installed velk3ris and velk3img work; the .deb and the .zip hold velk3.html;" \
  "the .zip holds the programs, which need no DLL of their own, the Notepad texts (ПРОЧТИ.txt:" \
  "BOM, CR LF), the READMEs with every file they link and the versions of every library linked in"
