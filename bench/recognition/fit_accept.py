#!/usr/bin/env python3
"""Fits the recogniser's acceptance rule (PocketSphinxRecognition::DefaultAcceptWeights).

    BENCH_ACCEPT_EN=none BENCH_ACCEPT_FR=none BENCH_FEATURES=cal.csv \
        bench_recognition --calibrate --threads 8
    bench/recognition/fit_accept.py cal.csv [outside weight, default 3]
    bench/recognition/fit_accept.py cal.csv --held-out [features, default all: f0,f1,...]
    bench/recognition/fit_accept.py cal.csv --with real.csv.en 3 [outside weight]

--with adds another evidence file to the fit, each of its decodes weighing as many times
more (the words said by people that `--real` writes with BENCH_FEATURES: few, but the only
real voices there are). What the rule keeps is then printed for each file on its own.

Features written with every phrase taken (no rule), one line per decode. A logistic
regression per language; outside sentences weigh more, since taking one acts on speech
that was no command. Prints the weights (bias first, in Evidence::Features() order) and
what the rule keeps on the same set at a few biases around 0.

Decodes where no phrase won (a phone loop in the grammar took the utterance) are refused
whatever the rule says: they are left out of the fit and counted as refused.

--held-out fits on half the phrases and measures on the other half, both ways round:
how many utterances the rule keeps right when its threshold lets through 2, 5 or 10 %
of the outside sentences. It compares sets of features without the fit seeing its test.
"""
import csv
import math
import sys
import zlib


def columns(rows):
    """The features of each row, whether taking its phrase is right, whether it is outside."""
    names = [k for k in rows[0] if k.startswith('f')]
    x = [[float(r[n]) for n in names] for r in rows]
    y = [int(r['take']) for r in rows]
    outside = [r['kind'].startswith('outside') for r in rows]
    return x, y, outside


def weight_of(row):
    return float(row.get('weight', 1.0))


def fit(rows, outside_weight):
    x, y, outside = columns(rows)
    n = len(x[0])
    # Standardised for the descent, then back to the raw features.
    mean = [sum(v[i] for v in x) / len(x) for i in range(n)]
    sd = [max(1e-9, math.sqrt(sum((v[i] - mean[i]) ** 2 for v in x) / len(x))) for i in range(n)]
    z = [[(v[i] - mean[i]) / sd[i] for i in range(n)] for v in x]
    w = [0.0] * (n + 1)
    for _ in range(3000):
        grad = [0.0] * (n + 1)
        total = 0.0
        for zi, t, o, r in zip(z, y, outside, rows):
            s = w[0] + sum(w[i + 1] * zi[i] for i in range(n))
            p = 1 / (1 + math.exp(-max(-30.0, min(30.0, s))))
            c = (1.0 if t else (outside_weight if o else 1.0)) * weight_of(r)
            e = (p - t) * c
            grad[0] += e
            for i in range(n):
                grad[i + 1] += e * zi[i]
            total += c
        for i in range(n + 1):
            w[i] -= 0.5 * grad[i] / total
    raw = [w[0] - sum(w[i + 1] * mean[i] / sd[i] for i in range(n))] + [w[i + 1] / sd[i] for i in range(n)]
    return raw, x, y, outside


def report(rows, raw, x, y, outside, bias):
    stats = {}
    for r, v, t, o in zip(rows, x, y, outside):
        key = r['language'] + (' clean' if r['noise'] == '0' else ' 10 dB' if r['noise'] == '2' else ' 20 dB')
        s = stats.setdefault(key, [0, 0, 0, 0])
        kept = bool(r['phrase']) and raw[0] + bias + sum(raw[i + 1] * v[i] for i in range(len(v))) >= 0
        if o:
            s[2] += kept
            s[3] += 1
        else:
            s[0] += kept and t
            s[1] += 1
    parts = []
    for key, s in sorted(stats.items()):
        parts.append('%s %.1f %% right' % (key, 100.0 * s[0] / max(1, s[1])))
    accepted = sum(s[2] for s in stats.values())
    total = sum(s[3] for s in stats.values())
    return '; '.join(parts) + '; false accepts %.1f %% (%d/%d)' % (100.0 * accepted / max(1, total), accepted, total)


def held_out(rows, features, rates=(0.02, 0.05, 0.1)):
    # Folds by what was said, so that no phrase sits on both sides.
    fold = [zlib.crc32(r['spoken'].encode()) % 2 for r in rows]
    totals = {t: [0, 0] for t in rates}
    for k in (0, 1):
        train = [{key: v for key, v in r.items() if not key.startswith('f') or key in features}
                 for r, side in zip(rows, fold) if side == k and r['phrase']]
        raw, _, _, _ = fit(train, 3.0)
        names = [key for key in train[0] if key.startswith('f')]
        scored = []
        for r, side in zip(rows, fold):
            if side == k:
                continue
            s = raw[0] + sum(raw[i + 1] * float(r[n]) for i, n in enumerate(names)) if r['phrase'] else -math.inf
            scored.append((s, r['kind'].startswith('outside'), int(r['take'])))
        outside = sorted((s for s, o, _ in scored if o), reverse=True)
        for t in rates:
            threshold = outside[int(t * len(outside))] if outside else 0.0
            totals[t][0] += sum(1 for s, o, take in scored if not o and take and s > threshold)
            totals[t][1] += sum(1 for _, o, _ in scored if not o)
    return ', '.join('%.0f %% false accepts: %.1f %% right' % (100 * t, 100.0 * v[0] / max(1, v[1]))
                     for t, v in totals.items())


def main():
    rows = list(csv.DictReader(open(sys.argv[1])))
    if len(sys.argv) > 2 and sys.argv[2] == '--held-out':
        features = sys.argv[3].split(',') if len(sys.argv) > 3 else [k for k in rows[0] if k.startswith('f')]
        for language in sorted({r['language'] for r in rows}):
            print('%s: %s' % (language, held_out([r for r in rows if r['language'] == language], features)))
        return
    args = sys.argv[2:]
    sources = [(sys.argv[1], rows)]
    while '--with' in args:
        at = args.index('--with')
        more = list(csv.DictReader(open(args[at + 1])))
        for r in more:
            r['weight'] = args[at + 2]
        sources.append((args[at + 1], more))
        rows = rows + more
        del args[at:at + 3]
    outside_weight = float(args[0]) if args else 3.0
    for language in sorted({r['language'] for r in rows}):
        subset = [r for r in rows if r['language'] == language]
        raw, _, _, _ = fit([r for r in subset if r['phrase']], outside_weight)
        print('%s: {%s}' % (language, ', '.join('%.6g' % v for v in raw)))
        for name, source in sources:
            part = [r for r in source if r['language'] == language]
            if not part:
                continue
            x, y, outside = columns(part)
            if len(sources) > 1:
                print('  %s' % name)
            for bias in (-1.0, -0.5, -0.25, 0.0, 0.25, 0.5, 1.0):
                print('  bias %+.2f: %s' % (bias, report(part, raw, x, y, outside, bias)))


if __name__ == '__main__':
    main()
