#!/usr/bin/env python3
"""Independent walk of Jw_cad JWW archives: prints the record classes per file and the
elements a faithful import makes of them (counts per kind, layers used, extent of the
straight geometry), as the rows of the expected table of test_formats_jww.

Usage: jww_archive_dump.py FILE...   (prints one C++ table row per file)
"""
import math
import struct
import sys

PAPERS = {0: (1189, 841), 1: (841, 594), 2: (594, 420), 3: (420, 297), 4: (297, 210),
          8: (1682, 1189), 9: (2378, 1682), 10: (3364, 2378), 11: (4756, 3364),
          12: (10000, 7073), 13: (50000, 35366), 14: (100000, 70732)}
TOL = 0.00002
MAX_POLY = 4094


class Arc:
    def __init__(self, data):
        self.d = data
        self.p = 0

    def take(self, fmt):
        v = struct.unpack_from('<' + fmt, self.d, self.p)
        self.p += struct.calcsize('<' + fmt)
        return v

    def u8(self): return self.take('B')[0]
    def u16(self): return self.take('H')[0]
    def u32(self): return self.take('I')[0]
    def f64(self): return self.take('d')[0]

    def string(self):
        n = self.u8()
        wide = False
        if n == 0xFF:
            n = self.u16()
            if n == 0xFFFE:
                wide = True
                n = self.u8()
                if n == 0xFF:
                    n = self.u16()
                    if n == 0xFFFF:
                        n = self.u32()
            elif n == 0xFFFF:
                n = self.u32()
        size = n * 2 if wide else n
        raw = self.d[self.p:self.p + size]
        assert len(raw) == size, 'string past end'
        self.p += size
        return raw.decode('utf-16-le') if wide else raw.decode('cp932', 'replace')

    def count(self):
        n = self.u16()
        return self.u32() if n == 0xFFFF else n


def header(a, ver):
    h = {}
    h['memo'] = a.string()
    h['paper'] = a.u32()
    a.u32()
    groups = []
    for g in range(16):
        state, wl = a.u32(), a.u32()
        scale = a.f64()
        a.u32()
        layers = [(a.u32(), a.u32())[0] for _ in range(16)]
        groups.append((state, scale, layers))
    h['groups'] = groups
    a.take('21I'); a.take('3d'); a.take('2I'); a.take('5d')
    h['names'] = [a.string() for _ in range(256)]
    h['gnames'] = [a.string() for _ in range(16)]
    a.take('ddId')
    if ver >= 300: a.take('2d')
    a.take('I6d')
    if ver >= 300:
        for _ in range(8): a.take('3dI')
    else:
        for _ in range(4): a.take('3d')
    if ver >= 300: a.take('3dI3dI')
    a.take('11d')
    h['pens'] = [a.take('2I') for _ in range(10)]
    for _ in range(10): a.take('IId')
    a.take('32I'); a.take('25I'); a.take('16I'); a.take('11I'); a.take('5I5d')
    if ver >= 225: a.take('4d')
    if ver >= 230: a.take('2I')
    if ver >= 420:
        a.take('514I')
        for _ in range(257): a.string(); a.take('IId')
        a.take('132I')
        for _ in range(33): a.string(); a.take('I10d')
    for _ in range(10): a.take('3dI')
    a.take('3d2I2dI6d')
    return h


class Reader:
    def __init__(self, a, ver):
        self.a, self.ver = a, ver
        self.classes = {}   # index -> name
        self.next = 1

    def common(self):
        a = self.a
        r = {'group': a.u32(), 'style': a.u8(), 'color': a.u16()}
        r['width'] = a.u16() if self.ver >= 351 else 0
        r['layer'], r['lgroup'], _ = a.take('3H')
        return r

    def body(self, name):
        a = self.a
        r = self.common()
        r['cls'] = name
        if name == 'CDataSen':
            r['pts'] = a.take('4d')
        elif name == 'CDataEnko':
            r['v'] = a.take('7d')
            r['full'] = a.u32()
        elif name == 'CDataTen':
            r['pts'] = a.take('2d')
            a.u32()
            if r['style'] == 100: a.take('I2d')
        elif name == 'CDataMoji':
            r['pts'] = a.take('4d')
            a.u32()
            r['size'] = a.take('4d')
            r['font'] = a.string()
            r['text'] = a.string()
        elif name == 'CDataSolid':
            a.take('8d')
            if r['color'] == 10: a.u32()
        elif name == 'CDataBlock':
            r['v'] = a.take('5d')
            r['num'] = a.u32()
        elif name == 'CDataList':
            r['num'] = a.u32()
            a.u32(); a.u32()
            r['name'] = a.string()
            r['members'] = self.objlist()
        elif name == 'CDataSunpou':
            r['line'] = self.body('CDataSen')
            r['text'] = self.body('CDataMoji')
            if self.ver >= 420:
                a.u16()
                r['lines'] = [self.body('CDataSen') for _ in range(2)]
                r['points'] = [self.body('CDataTen') for _ in range(4)]
        elif name != 'CData':
            raise ValueError('class ' + name)
        return r

    def obj(self):
        a = self.a
        tag = a.u16()
        if tag == 0x7FFF:
            tag = a.u32()
        else:
            tag = (tag & 0x7FFF) | ((tag & 0x8000) << 16)
        if tag == 0xFFFF:
            pass
        if not tag & 0x80000000:
            if tag == 0x7FFF:  # the WORD 0xFFFF lost its bit: new class
                pass
            raise ValueError('back reference %d' % tag)
        idx = tag & 0x7FFFFFFF
        if idx == 0x7FFF:   # new class
            a.u16()
            n = a.u16()
            name = a.d[a.p:a.p + n].decode()
            a.p += n
            self.classes[self.next] = name
            self.next += 1
        else:
            name = self.classes[idx]
        self.next += 1
        return self.body(name)

    def objlist(self):
        return [self.obj() for _ in range(self.a.count())]


def load(path):
    a = Arc(open(path, 'rb').read())
    a.p = 8
    ver = a.u32()
    h = header(a, ver)
    r = Reader(a, ver)
    elements = r.objlist()
    blocks = r.objlist()
    images = []
    if ver >= 700:
        n = struct.unpack('<i', a.d[a.p:a.p + 4])[0]
        a.p += 4
        for _ in range(max(n, 0)):
            name = a.string()
            size = a.u32()
            images.append((name, size))
            a.p += size
    assert a.p == len(a.d), '%s: %d bytes left' % (path, len(a.d) - a.p)
    return ver, h, elements, blocks, images


def convert(path):
    ver, h, elements, blocks, images = load(path)
    s = h['groups'][0][1]
    count = {k: 0 for k in ('point', 'line', 'circle', 'arc', 'polyline', 'ellipse',
                            'ellipsearc', 'text', 'part', 'partdef', 'bitmap')}
    layers = set()
    ext = [math.inf, math.inf, -math.inf, -math.inf]
    off = [0.0, 0.0]

    def P(x, y):
        return (s * (x + off[0]), s * (y + off[1]))

    def grow(*pts):
        for x, y in pts:
            ext[0] = min(ext[0], x); ext[1] = min(ext[1], y)
            ext[2] = max(ext[2], x); ext[3] = max(ext[3], y)

    def layer_of(r):
        return min(r['lgroup'] * 16 + r['layer'], 255)

    def curve(r):
        cx, cy, rad, a0, da, tilt, flat = r['v']
        if flat == 1.0:
            if rad * s < TOL: return None
            return 'circle' if r['full'] else 'arc'
        if rad * s < TOL or rad * flat * s < TOL: return None
        return 'ellipse' if r['full'] else 'ellipsearc'

    def line(r, top, owner):
        a, b = P(*r['pts'][0:2]), P(*r['pts'][2:4])
        if math.dist(a, b) < TOL: return
        if top:
            count['line'] += 1; layers.add(layer_of(owner)); grow(a, b)

    def point(r, top, owner):
        p = P(*r['pts'])
        if top:
            count['point'] += 1; layers.add(layer_of(owner)); grow(p)

    block_numbers = []
    for b in blocks:
        count['partdef'] += 1
        layers.add(layer_of(b))
        block_numbers.append(b['num'])
    if h['paper'] in PAPERS:
        off[0], off[1] = PAPERS[h['paper']][0] / 2, PAPERS[h['paper']][1] / 2
    chain = []
    chain_group = [0]
    chain_layer = [0]

    def end_chain():
        if len(chain) > 1:
            kept = [chain[0]]
            for i, p in enumerate(chain[1:], 1):
                if abs(p[0] - kept[-1][0]) > TOL or abs(p[1] - kept[-1][1]) > TOL:
                    kept.append(p)
                elif i == len(chain) - 1 and len(kept) >= 2:
                    kept[-1] = p
            if 2 <= len(kept) <= MAX_POLY:
                count['polyline'] += 1; layers.add(chain_layer[0]); grow(*kept)
        chain.clear()
        chain_group[0] = 0

    for r in elements:
        if not (r['cls'] == 'CDataSen' and r['group'] == chain_group[0]):
            end_chain()
        c = r['cls']
        if c == 'CDataSen':
            if r['group'] == 0:
                line(r, True, r)
            else:
                chain_group[0] = r['group']
                chain_layer[0] = layer_of(r)
                if not chain: chain.append(P(*r['pts'][0:2]))
                chain.append(P(*r['pts'][2:4]))
        elif c == 'CDataEnko':
            k = curve(r)
            if k: count[k] += 1; layers.add(layer_of(r))
        elif c == 'CDataTen':
            point(r, True, r)
        elif c == 'CDataMoji':
            if r['text'][:4].upper() == '^@BM':
                if r['text'][:10].upper() == '^@BM%TEMP%':
                    count['bitmap'] += 1  # only when an image of that name loads
                    layers.add(layer_of(r))
            else:
                count['text'] += 1; layers.add(layer_of(r))
        elif c == 'CDataBlock':
            if r['num'] in block_numbers:
                count['part'] += 1; layers.add(layer_of(r))
        elif c == 'CDataSunpou':
            line(r['line'], True, r)
            count['text'] += 1; layers.add(layer_of(r))
            if ver >= 420:
                for l in r['lines']: line(l, True, r)
                for p in r['points'][:2]: point(p, True, r)
    end_chain()
    return ver, h, elements, blocks, images, count, layers, ext


def main():
    for path in sys.argv[1:]:
        ver, h, elements, blocks, images, count, layers, ext = convert(path)
        classes = {}
        for r in elements:
            classes[r['cls']] = classes.get(r['cls'], 0) + 1
        name = path.rsplit('/', 1)[-1]
        print('// %s: version %d, paper %d, scale %g, %d records %s, %d blocks, images %s' %
              (name, ver, h['paper'], h['groups'][0][1], len(elements),
               sorted(classes.items()), len(blocks), images))
        c = count
        if ext[0] == math.inf:
            ext = [1, 1, 0, 0]  # nothing straight at the top level: an empty box
        print('{"%s", %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, "%s", {%.17g, %.17g, %.17g, %.17g}},' %
              (name, ver, c['point'], c['line'], c['circle'], c['arc'], c['polyline'],
               c['ellipse'], c['ellipsearc'], c['text'], c['part'], c['partdef'], c['bitmap'],
               ' '.join(str(l) for l in sorted(layers)), *ext))


if __name__ == '__main__':
    main()
