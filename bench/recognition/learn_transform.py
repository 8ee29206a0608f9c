#!/usr/bin/env python3
"""Corpus and model files for learn_transform.

  learn_transform.py corpus LIST OUT [LANGUAGE]
                                       list.tsv (BENCH_ALIGN) -> OUT/train.{ctl,lsn,dic,filler},
                                       only LANGUAGE's utterances when given
  learn_transform.py mixw SENDUMP OUT  pocketsphinx's 8-bit mixture weights -> a mixture_weights file

Each word is transcribed with the phones it was heard with, so the dictionary holds one
entry per distinct pronunciation, named by its phones.
"""
import array
import math
import os
import struct
import sys


def corpus(listing, out, language=None):
    os.makedirs(out, exist_ok=True)
    words = {}
    count = 0
    with open(listing, encoding='utf-8') as rows, open(os.path.join(out, 'train.ctl'), 'w') as ctl, \
            open(os.path.join(out, 'train.lsn'), 'w') as lsn:
        for line in rows:
            fields = line.rstrip('\n').split('\t')
            if len(fields) != 7:
                sys.exit(f'{listing}: a line without its 7 fields: {line!r}')
            name, phones = fields[0], fields[6]
            if language and fields[1] != language:
                continue
            tokens = []
            for word in phones.split(' / '):
                parts = word.split()
                if parts:
                    words['_'.join(parts)] = ' '.join(parts)
                    tokens.append('_'.join(parts))
            if not tokens:
                continue
            ctl.write(name + '\n')
            lsn.write('<s> ' + ' '.join(tokens) + ' </s> (' + name + ')\n')
            count += 1
    with open(os.path.join(out, 'train.dic'), 'w') as d:
        for token in sorted(words):
            d.write(f'{token} {words[token]}\n')
    with open(os.path.join(out, 'train.filler'), 'w') as d:
        d.write('<s> SIL\n</s> SIL\n<sil> SIL\n')
    print(f'{count} utterances, {len(words)} pronunciations')


def mixw(sendump, out):
    with open(sendump, 'rb') as f:
        order = '<I'

        def number():
            nonlocal order
            n = struct.unpack(order, f.read(4))[0]
            if n > 65536:  # written on the other endianness
                order = '>I'
                n = struct.unpack(order, f.read(4))[0]
            return n

        def text():
            n = number()
            return None if n == 0 else f.read(n)[:-1].decode('latin-1')

        text()  # the title
        header = {}
        while (line := text()) is not None:
            key, *value = line.split()
            header[key] = value[0] if value else ''
        shift = int(header.get('mixw_shift', 10))
        streams = int(header['feature_count'])
        if int(header.get('cluster_count', 0)) != 0:
            sys.exit(f'{sendump}: clustered mixture weights are not handled')
        codewords, senones = number(), number()
        # 1.0001 ** -(q << shift) for every byte value, then each senone and stream's
        # weights scaled to sum to 1 again (the quantisation lost a little).
        table = [math.pow(1.0001, -float(q << shift)) for q in range(256)]
        weights = array.array('f', bytes(4 * senones * streams * codewords))
        for s in range(streams):
            for c in range(codewords):
                row = f.read(senones)
                if len(row) != senones:
                    sys.exit(f'{sendump}: cut short')
                for senone, q in enumerate(row):
                    weights[(senone * streams + s) * codewords + c] = table[q]
    for start in range(0, len(weights), codewords):
        total = sum(weights[start:start + codewords])
        for k in range(start, start + codewords):
            weights[k] /= total
    if sys.byteorder != 'little':
        weights.byteswap()
    with open(out, 'wb') as o:
        o.write(b's3\nversion 1.0\n')
        pad = (o.tell() + len('endhdr\n')) & 3
        o.write((b' ' * (4 - pad) if pad else b'') + b'endhdr\n')
        o.write(struct.pack('<i', 0x11223344))
        o.write(struct.pack('<IIII', senones, streams, codewords, len(weights)))
        weights.tofile(o)
    print(f'{senones} senones, {streams} streams, {codewords} codewords')


if __name__ == '__main__':
    if sys.argv[1:2] == ['corpus'] and len(sys.argv) in (4, 5):
        corpus(*sys.argv[2:])
    elif sys.argv[1:2] == ['mixw'] and len(sys.argv) == 4:
        mixw(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
