#!/usr/bin/env python3
"""Learns how often the English model hears each French sound one way or another
(the figures of kFrenchRules in platform/backends/Pronunciation.cpp).

    BENCH_VARIANTS=32 BENCH_ACCEPT_FR=none BENCH_PHONES=phones.tsv \\
        bench_recognition --calibrate --threads 8
    bench/recognition/learn_phone_map.py phones.tsv [--floor 3] [--write]

Each decode whose phrase is the one said tells, word by word, which pronunciation the
phrase search chose among the word's 32 likeliest. Each chosen pronunciation is cut back
into the choices of the table that make it up (the same cut as Pronunciation.cpp), and
the choices are counted per sound. Choices heard less than --floor percent of the time
are dropped; sounds heard fewer than 20 times keep their line. To try a new way of saying
a sound, add it to its line (no figure) and run again. Calibration set only.
"""
import argparse
import collections
import functools
import re
import sys

SOURCE = 'platform/backends/Pronunciation.cpp'
MARKS = ['ˈ', 'ˌ', 'ː', 'ˑ', '\u0329']
RULE = re.compile(r'PhoneRule\{"([^"]*)", "([^"]*)"\}')


def table_span(text):
    start = text.index('constexpr std::array kFrenchRules = {')
    return start, text.index('};', start)


def unescape(ipa):
    # "\xCC\x83" in the source: the combining tilde on its own
    return ipa.encode('latin1').decode('unicode_escape').encode('latin1').decode() if '\\x' in ipa else ipa


def bare(choice):
    """A choice without its figure: "AO N 39" -> "AO N", "22" -> ""."""
    head, _, last = choice.rpartition(' ')
    if last.isdigit():
        return head
    return choice


def read_rules(text):
    start, end = table_span(text)
    return {unescape(ipa): [bare(c) for c in phones.split('|')]
            for ipa, phones in RULE.findall(text[start:end])}


def segments(ipa, rules):
    out = []
    for token in re.split(r'[_ \-]', ipa):
        for mark in MARKS:
            token = token.replace(mark, '')
        i = 0
        while i < len(token):
            best = max((k for k in rules if token.startswith(k, i)), key=len, default=None)
            if best is None:
                i += 1
            else:
                out.append(best)
                i += len(best)
    return out


def cut(sounds, phones, rules):
    """The choice of each sound that spells `phones`; None when no cut does."""
    @functools.lru_cache(None)
    def go(i, j, last):
        if i == len(sounds):
            return () if j == len(phones) else None
        for choice in rules[sounds[i]]:
            spelt = tuple(choice.split())
            # two like phones in a row are one, as Pronunciation.cpp writes them
            rest = spelt[1:] if spelt and spelt[0] == last else spelt
            if phones[j:j + len(rest)] == rest:
                found = go(i + 1, j + len(rest), spelt[-1] if spelt else last)
                if found is not None:
                    return (choice,) + found
        return None
    return go(0, 0, None)


def words(text):
    return re.findall(r"[\w'-]+", text.lower())


def count(path, rules):
    counts = collections.defaultdict(collections.Counter)
    cut_words = uncut = 0
    for line in open(path, encoding='utf-8'):
        f = line.rstrip('\n').split('\t')
        # language kind noise spoken phrase phrase-phones phrase-ipa word=ipa...
        if len(f) < 7 or f[0] != 'fr' or f[1].startswith('outside'):
            continue
        ipa_of = dict(x.split('=', 1) for x in f[7:] if '=' in x)
        said, chosen = words(f[3]), f[5].split(' / ')
        if words(f[4]) != said or len(chosen) != len(said):
            continue
        for word, phones in zip(said, chosen):
            if word not in ipa_of:
                continue
            sounds = segments(ipa_of[word], rules)
            choices = cut(tuple(sounds), tuple(phones.split()), rules)
            if choices is None:  # said with its context's IPA, which differs
                uncut += 1
                continue
            cut_words += 1
            for sound, choice in zip(sounds, choices):
                counts[sound][choice] += 1
    return counts, cut_words, uncut


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('phones')
    parser.add_argument('--floor', type=float, default=3.0)
    parser.add_argument('--write', action='store_true', help=f'rewrite the table in {SOURCE}')
    args = parser.parse_args()
    text = open(SOURCE, encoding='utf-8').read()
    rules = read_rules(text)
    counts, cut_words, uncut = count(args.phones, rules)
    print(f'{cut_words} words cut into sounds, {uncut} not', file=sys.stderr)

    def rewrite(match):
        sound = unescape(match.group(1))
        heard = counts.get(sound, collections.Counter())
        total = sum(heard.values())
        if total < 20:
            return match.group(0)
        kept = []
        for choice in sorted(set(rules[sound]) | set(heard), key=lambda c: -heard[c]):
            percent = 100 * heard[choice] / total
            if percent >= args.floor:
                kept.append(f'{choice} {max(1, round(percent))}'.strip())
        print(f'{sound}\t{total}\t{"|".join(kept)}')
        return f'PhoneRule{{"{match.group(1)}", "{"|".join(kept)}"}}'

    start, end = table_span(text)
    table = RULE.sub(rewrite, text[start:end])
    if args.write:
        open(SOURCE, 'w', encoding='utf-8').write(text[:start] + table + text[end:])


if __name__ == '__main__':
    main()
