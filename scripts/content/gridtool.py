#!/usr/bin/env python3
"""Developer tool for the bundled crossword grids.

  gridtool.py patterns SIZE BLACKS H V      list black-square layouts with those word counts
  gridtool.py fill PATTERN LANG [options]   fill a layout from word lists, print the letters
  gridtool.py build SOURCE... [-o DIR]      turn grid sources (letters + clues) into grid JSON
  gridtool.py check [CONTENT_DIR]           check every grid, the voice commands and the texts

Only `fill` needs the system word lists (Debian wfrench, wamerican, wamerican-small);
`build` and `check` use the standard library alone.
"""

import argparse
import json
import os
import random
import re
import sys
import time
import unicodedata
from itertools import combinations

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

LANGS = {"fr": 1, "en": 2}
HORIZONTAL, VERTICAL = 1, 0

# Commands the game screen acts on: an answer equal to one of their phrasings
# would be taken as the command, so grids must avoid them.
GAME_SCREEN_COMMANDS = {1, 3, 4, 5, 6, 70, 71, 72, 73, 74, 75, 76, 77, 80}


def grid_format(text):
    """Diacritics removed (NFD, drop Mn, NFC), then upper case."""
    decomposed = unicodedata.normalize("NFD", text)
    kept = "".join(c for c in decomposed if unicodedata.category(c) != "Mn")
    return unicodedata.normalize("NFC", kept).upper()


# ---------------------------------------------------------------- layouts

def parse_rows(rows):
    size = len(rows)
    if any(len(r) != size for r in rows):
        raise ValueError("grid is not square: %r" % rows)
    return size


def runs(line):
    """(start, length) of each run of two or more open cells in one line."""
    out, start = [], None
    for i, ch in enumerate(line + "#"):
        if ch != "#" and start is None:
            start = i
        elif ch == "#" and start is not None:
            if i - start >= 2:
                out.append((start, i - start))
            start = None
    return out


def slots_of(rows):
    """Maximal runs of two or more open cells: (direction, x, y, length)."""
    size = len(rows)
    columns = ["".join(rows[x][y] for x in range(size)) for y in range(size)]
    out = [(HORIZONTAL, x, y, n) for x in range(size) for (y, n) in runs(rows[x])]
    out += [(VERTICAL, x, y, n) for y in range(size) for (x, n) in runs(columns[y])]
    return out


def slot_cells(slot):
    d, x, y, n = slot
    return [(x, y + i) if d == HORIZONTAL else (x + i, y) for i in range(n)]


def unchecked_cells(rows):
    """Open cells covered by fewer than two words."""
    cover = {}
    for s in slots_of(rows):
        for c in slot_cells(s):
            cover[c] = cover.get(c, 0) + 1
    size = len(rows)
    return [(x, y) for x in range(size) for y in range(size)
            if rows[x][y] != "#" and cover.get((x, y), 0) < 2]


def connected(rows):
    size = len(rows)
    cells = [(x, y) for x in range(size) for y in range(size) if rows[x][y] != "#"]
    if not cells:
        return False
    seen, todo = {cells[0]}, [cells[0]]
    while todo:
        x, y = todo.pop()
        for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if 0 <= nx < size and 0 <= ny < size and rows[nx][ny] != "#" and (nx, ny) not in seen:
                seen.add((nx, ny))
                todo.append((nx, ny))
    return len(seen) == len(cells)


def layout_cost(rows, want_h, want_v, max_length=99):
    """Word counts off target (0 and 0: any count), unchecked cells, long words, clumps."""
    slots = slots_of(rows)
    h = sum(1 for s in slots if s[0] == HORIZONTAL)
    v = len(slots) - h
    cost = 0 if (want_h, want_v) == (0, 0) else 10 * (abs(h - want_h) + abs(v - want_v))
    cost += len(unchecked_cells(rows)) + 5 * sum(1 for s in slots if s[3] > max_length)
    # clumps of black squares look poor: count touching pairs
    n = len(rows)
    cost += sum(1 for x in range(n) for y in range(n) if rows[x][y] == "#" and
                ((x + 1 < n and rows[x + 1][y] == "#") or (y + 1 < n and rows[x][y + 1] == "#")))
    return cost if connected(rows) else cost + 100


def search_layouts(args):
    """Random descent over black-square positions, for counts no symmetric layout gives."""
    n = args.size
    cells = [(x, y) for x in range(n) for y in range(n)]
    rng = random.Random(args.seed)
    found = set()
    for _ in range(args.restarts):
        black = set(rng.sample(cells, args.blacks))
        draw = lambda b: ["".join("#" if (x, y) in b else "." for y in range(n)) for x in range(n)]
        cost = layout_cost(draw(black), args.h, args.v, args.max_length)
        for _ in range(3000):
            out = rng.choice(sorted(black))
            into = rng.choice([c for c in cells if c not in black])
            trial = (black - {out}) | {into}
            c = layout_cost(draw(trial), args.h, args.v, args.max_length)
            if c <= cost:
                black, cost = trial, c
            if cost <= args.max_unchecked:
                break
        rows = draw(black)
        if cost <= args.max_unchecked and max(s[3] for s in slots_of(rows)) <= args.max_length:
            key = "\n".join(rows)
            if key not in found:
                found.add(key)
                print("; cost %d" % cost)
                print(key)
                print()
                if len(found) >= args.limit:
                    break
    return 0 if found else 1


def cmd_patterns(args):
    if args.restarts:
        return search_layouts(args)
    n, blacks = args.size, args.blacks
    cells = [(x, y) for x in range(n) for y in range(n)]
    pairs, centre = [], None
    for (x, y) in cells:
        m = (n - 1 - x, n - 1 - y)
        if (x, y) == m:
            centre = (x, y)
        elif (x, y) < m:
            pairs.append(((x, y), m))
    use_centre = blacks % 2 == 1
    if use_centre and centre is None:
        sys.exit("an odd number of black squares needs an odd size")
    found = 0
    for combo in combinations(range(len(pairs)), blacks // 2):
        black = {centre} if use_centre else set()
        for i in combo:
            black.update(pairs[i])
        rows = ["".join("#" if (x, y) in black else "." for y in range(n)) for x in range(n)]
        slots = slots_of(rows)
        h = sum(1 for s in slots if s[0] == HORIZONTAL)
        v = len(slots) - h
        if h != args.h or v != args.v:
            continue
        un = unchecked_cells(rows)
        if len(un) > args.max_unchecked or not connected(rows):
            continue
        longest = max(s[3] for s in slots)
        if longest > args.max_length:
            continue
        found += 1
        print("; unchecked %d, longest %d" % (len(un), longest))
        print("\n".join(rows))
        print()
        if found >= args.limit:
            break
    if not found:
        print("no layout found", file=sys.stderr)
        return 1
    return 0


# ---------------------------------------------------------------- filling

def load_words(path, keep_proper=False):
    out = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("#"):
                continue
            for w in line.split():
                if keep_proper or not w[0].isupper():
                    out.append(w)
    return out


def word_sources(lang):
    """Tiers of word lists, most common first."""
    common = os.path.join(HERE, "common_%s.txt" % lang)
    if lang == "fr":
        return [common, "/usr/share/dict/french"]
    return [common, "/usr/share/dict/american-english-small", "/usr/share/dict/american-english"]


RARE_FR_ENDINGS = ("âmes", "âtes", "èrent", "asse", "asses", "assent", "assions", "assiez", "ât",
                   "îmes", "îtes", "irent", "isses", "issions", "issiez", "ûmes", "ûtes", "urent",
                   "usse", "usses", "ussent", "ussions", "ussiez", "ût", "erions", "eriez")


def inflections_fr(word):
    """Plural, feminine and common verb forms, kept only when the dictionary knows them."""
    out = [word, word + "s", word + "x", word + "e", word + "es"]
    if word.endswith("er"):
        stem = word[:-2]
        out += [stem + e for e in ("e", "es", "ent", "ons", "ez", "é", "ée", "és", "ées", "ait",
                                   "ais", "aient", "era", "eras", "erai", "eront", "ant")]
    elif word.endswith("ir"):
        stem = word[:-2]
        out += [stem + e for e in ("is", "it", "issons", "issez", "issent", "i", "ie", "is", "ies")]
    return out


def rare_fr(word, known):
    if word.endswith(RARE_FR_ENDINGS):
        return True
    for end in ("a", "as", "ai"):
        if word.endswith(end) and grid_format(word[: -len(end)] + "er") in known:
            return True
    return False


class Lexicon:
    def __init__(self, lang, banned, max_tier):
        self.words = []   # grid format
        self.display = [] # as written, first spelling met
        self.tier = []
        index = {}
        sources = word_sources(lang)
        for path in sources:
            if not os.path.exists(path):
                sys.exit("missing word list %s (apt-get install wfrench wamerican wamerican-small)" % path)
        # the hand-picked list is checked against the full dictionary to catch typos
        full = load_words(sources[-1])
        known = {grid_format(w) for w in full}
        exact = set(full)
        for tier, path in enumerate(sources[:max_tier + 1]):
            words = load_words(path)
            if lang == "fr" and tier == 0:
                words = [f for w in words for f in inflections_fr(w)
                         if f == w or (f in exact and not rare_fr(f, known))]
            elif lang == "fr":
                # dictionary-only words: no short oddities, no literary tenses
                words = [w for w in words if len(w) >= 4 and not rare_fr(w, known)]
            for w in words:
                g = grid_format(w)
                if not re.fullmatch(r"[A-Z]{2,15}", g) or g in banned:
                    continue
                if tier == 0 and g not in known and lang == "en":
                    print("; not in the dictionary, skipped: %s" % w, file=sys.stderr)
                    continue
                if g in index:
                    continue
                index[g] = len(self.words)
                self.words.append(g)
                self.display.append(w)
                self.tier.append(tier)
        self.ntiers = max_tier + 1
        # bitsets: (length, position, letter) -> int, (length, tier) -> int
        self.by_letter = {}
        self.by_len_tier = {}
        for i, g in enumerate(self.words):
            bit = 1 << i
            key = (len(g), self.tier[i])
            self.by_len_tier[key] = self.by_len_tier.get(key, 0) | bit
            for p, ch in enumerate(g):
                k = (len(g), p, ch)
                self.by_letter[k] = self.by_letter.get(k, 0) | bit

    def candidates(self, pattern, used):
        n = len(pattern)
        mask = 0
        for t in range(self.ntiers):
            mask |= self.by_len_tier.get((n, t), 0)
        for p, ch in enumerate(pattern):
            if ch != ".":
                mask &= self.by_letter.get((n, p, ch), 0)
                if not mask:
                    return 0
        return mask & ~used


def bits(mask):
    while mask:
        low = mask & -mask
        yield low.bit_length() - 1
        mask ^= low


def fill(rows, lex, rng, node_limit):
    size = len(rows)
    grid = [list(r) for r in rows]
    slots = slots_of(rows)
    cells = [slot_cells(s) for s in slots]
    crossing = [[] for _ in slots]
    owner = {}
    for i, cs in enumerate(cells):
        for c in cs:
            owner.setdefault(c, []).append(i)
    for i, cs in enumerate(cells):
        for c in cs:
            crossing[i].extend(j for j in owner[c] if j != i)
    assigned = [None] * len(slots)
    state = {"used": 0, "nodes": 0}

    def pattern(i):
        return "".join(grid[x][y] for (x, y) in cells[i])

    def solve():
        state["nodes"] += 1
        if state["nodes"] > node_limit:
            return False
        best, best_mask, best_count = None, 0, None
        for i in range(len(slots)):
            if assigned[i] is not None:
                continue
            m = lex.candidates(pattern(i), state["used"])
            c = m.bit_count()
            if c == 0:
                return False
            if best_count is None or c < best_count:
                best, best_mask, best_count = i, m, c
        if best is None:
            return True
        n = len(cells[best])
        choices = []
        for t in range(lex.ntiers):
            group = list(bits(best_mask & lex.by_len_tier.get((n, t), 0)))
            rng.shuffle(group)
            choices.extend((t, w) for w in group[:60])
        # least constraining first within a tier: keep the crossings as open as possible
        scored = []
        saved = [grid[x][y] for (x, y) in cells[best]]
        for t, w in choices:
            for (x, y), ch in zip(cells[best], lex.words[w]):
                grid[x][y] = ch
            used = state["used"] | (1 << w)
            room = min((lex.candidates(pattern(j), used).bit_count()
                        for j in crossing[best] if assigned[j] is None), default=1)
            if room:
                scored.append((t, -min(room, 50), rng.random(), w))
        for (x, y), ch in zip(cells[best], saved):
            grid[x][y] = ch
        scored.sort()
        choices = [w for _, _, _, w in scored]
        saved = [grid[x][y] for (x, y) in cells[best]]
        for w in choices:
            word = lex.words[w]
            for (x, y), ch in zip(cells[best], word):
                grid[x][y] = ch
            ok = all(assigned[j] is not None or lex.candidates(pattern(j), state["used"] | (1 << w))
                     for j in crossing[best])
            if ok:
                assigned[best] = w
                state["used"] |= 1 << w
                if solve():
                    return True
                state["used"] &= ~(1 << w)
                assigned[best] = None
            for (x, y), ch in zip(cells[best], saved):
                grid[x][y] = ch
            if state["nodes"] > node_limit:
                return False
        return False

    if solve():
        return ["".join(r) for r in grid], [lex.display[w] for w in assigned], [lex.tier[w] for w in assigned]
    return None


def cmd_fill(args):
    with open(args.pattern, encoding="utf-8") as f:
        rows = [l.rstrip("\n") for l in f if l.strip() and not l.startswith(";")]
    parse_rows(rows)
    banned = set()
    for path in [os.path.join(HERE, "banned_%s.txt" % args.lang)] + (args.ban or []):
        if os.path.exists(path):
            banned.update(grid_format(w) for w in load_words(path, keep_proper=True))
    commands = os.path.join(REPO, "content", "voice_commands.json")
    if os.path.exists(commands):
        with open(commands, encoding="utf-8") as f:
            key = "fr_language" if args.lang == "fr" else "en_language"
            for r in json.load(f):
                if r.get("command") in GAME_SCREEN_COMMANDS:
                    banned.update(grid_format(p) for p in r.get(key, "").split("|"))
    lex = Lexicon(args.lang, banned, args.max_tier)
    rows = [grid_format(r).replace(".", ".") for r in rows]
    seed = args.seed
    deadline = time.time() + args.seconds
    best = []  # (number of less common words, seed, grid, those words)
    seen = set()
    while time.time() < deadline:
        result = fill(rows, lex, random.Random(seed), args.nodes)
        if result:
            grid, words, tiers = result
            rare = [w for w, t in zip(words, tiers) if t > 0]
            if tuple(grid) not in seen:
                seen.add(tuple(grid))
                best.append((len(rare), seed, grid, rare))
                best.sort(key=lambda b: (b[0], b[1]))
                del best[args.keep:]
        seed += 1
    if not best:
        print("no fill found", file=sys.stderr)
        return 1
    for count, s, grid, rare in best:
        print("; seed %d, %d less common: %s" % (s, count, ", ".join(rare)))
        print("\n".join(grid))
        print()
    return 0


# ---------------------------------------------------------------- building

TYPES = {"n": 1, "v": 2, "det": 3, "adj": 4, "pron": 5, "adv": 6, "conj": 7,
         "sub": 8, "prep": 9, "art": 10, "ind": 11, "poss": 12, "dem": 13}
GENDERS = {"f": 1, "m": 2, "neutral": 3}
NUMBERS = {"s": 10, "p": 11}


def parse_tags(text):
    t, g, n = -1, -1, -1
    for tag in text.split():
        if tag in TYPES:
            t = TYPES[tag]
        elif tag in GENDERS:
            g = GENDERS[tag]
        elif tag in NUMBERS:
            n = NUMBERS[tag]
        else:
            raise ValueError("unknown tag %r" % tag)
    return t, g, n


def read_source(path):
    """A grid source: 'key: value' lines, 'grid:' then the letter rows, 'clues:' then
    'word | clue | homophone, homophone | tags' lines ('#' is a black square)."""
    meta, rows, clues, section = {}, [], [], None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith(";"):
                continue
            if line.strip() in ("grid:", "clues:"):
                section = line.strip()[:-1]
                continue
            if section == "grid":
                rows.append(line.strip())
            elif section == "clues":
                parts = [p.strip() for p in line.split("|")]
                while len(parts) < 4:
                    parts.append("")
                clues.append(parts[:4])
            else:
                key, _, value = line.partition(":")
                meta[key.strip()] = value.strip()
    return meta, rows, clues


def build_grid(path):
    meta, rows, clues = read_source(path)
    size = parse_rows(rows)
    rows_g = [grid_format(r) for r in rows]
    by_word = {}
    for word, clue, homs, tags in clues:
        g = grid_format(word)
        if g in by_word:
            raise ValueError("%s: clue given twice for %s" % (path, word))
        by_word[g] = (word, clue, [h.strip() for h in homs.split(",") if h.strip()], parse_tags(tags))
    slots = slots_of(rows_g)
    h_slots = sorted([s for s in slots if s[0] == HORIZONTAL], key=lambda s: (s[1], s[2]))
    v_slots = sorted([s for s in slots if s[0] == VERTICAL], key=lambda s: (s[2], s[1]))
    first_v = int(meta.get("first_vertical_id", 20 if len(h_slots) < 20 else 100))
    words, missing = [], []
    for ids, group in ((1, h_slots), (first_v, v_slots)):
        for k, s in enumerate(group):
            letters = "".join(rows_g[x][y] for (x, y) in slot_cells(s))
            if letters not in by_word:
                missing.append(letters)
                continue
            word, clue, homs, (t, g, n) = by_word.pop(letters)
            words.append({
                "id": ids + k, "word": word.lower(), "definition": clue,
                "type": t, "gender": g, "number": n,
                "starting_line_index": s[1], "starting_column_index": s[2],
                "direction": s[0], "homophones": homs, "additional_infos": [],
            })
    if missing:
        raise ValueError("%s: no clue for %s" % (path, ", ".join(missing)))
    if by_word:
        raise ValueError("%s: clues for words not in the grid: %s" % (path, ", ".join(by_word)))
    blacks = [{"x": x, "y": y} for x in range(size) for y in range(size) if rows_g[x][y] == "#"]
    return {
        "id": int(meta["id"]), "column_nb": size, "line_nb": size,
        "difficulty": int(meta.get("difficulty", 1)), "max_timer": int(meta["max_timer"]),
        "max_revealed_words_nb": int(meta["max_revealed_words_nb"]),
        "language_type": LANGS[meta["language"]], "version": int(meta.get("version", 1)),
        "black_spots": blacks, "words": words,
    }, meta["file"]


def cmd_build(args):
    out_dir = args.out or os.path.join(REPO, "content", "grids")
    for src in args.sources:
        grid, name = build_grid(src)
        target = os.path.join(out_dir, name)
        with open(target, "w", encoding="utf-8") as f:
            json.dump(grid, f, ensure_ascii=False, indent=1)
            f.write("\n")
        print("wrote %s" % os.path.relpath(target, REPO))
    return 0


# ---------------------------------------------------------------- checking

def check_grid(grid, phrasings):
    """Every problem of one grid object, as texts."""
    problems = []
    def need_int(obj, key, where):
        v = obj.get(key)
        if not isinstance(v, int) or isinstance(v, bool):
            problems.append("%s: \"%s\" is not an integer" % (where, key))
            return None
        return v
    gid = need_int(grid, "id", "grid")
    width = need_int(grid, "column_nb", "grid")
    height = need_int(grid, "line_nb", "grid")
    for key in ("difficulty", "max_timer", "max_revealed_words_nb", "version"):
        v = need_int(grid, key, "grid")
        if v is not None and v < (0 if key == "max_revealed_words_nb" else 1):
            problems.append("grid: \"%s\" is %d" % (key, v))
    lang = need_int(grid, "language_type", "grid")
    if lang not in (1, 2):
        problems.append("grid: language_type %r is neither 1 nor 2" % lang)
    if width is None or height is None:
        return problems
    if width != height or width < 2:
        problems.append("grid: %d columns by %d lines is not a square" % (width, height))
        return problems
    size = width
    cells = {}
    blacks = set()
    for b in grid.get("black_spots", []):
        x, y = b.get("x"), b.get("y")
        if not (isinstance(x, int) and isinstance(y, int) and 0 <= x < size and 0 <= y < size):
            problems.append("black square %r outside the grid" % b)
            continue
        if (x, y) in blacks:
            problems.append("black square (%d, %d) listed twice" % (x, y))
        blacks.add((x, y))
    ids, answers = set(), {}
    for w in grid.get("words", []):
        wid = w.get("id")
        where = "word %r" % wid
        if not isinstance(wid, int) or wid in ids:
            problems.append("%s: id missing or not unique" % where)
        ids.add(wid)
        text = w.get("word")
        if not isinstance(text, str) or not text:
            problems.append("%s: no \"word\"" % where)
            continue
        g = grid_format(text)
        where = "word %r %s" % (wid, g)
        if not re.fullmatch(r"[A-Z]{2,}", g):
            problems.append("%s: must be two letters or more, A to Z once accents are removed" % where)
        if g in answers:
            problems.append("%s: same answer as word %r" % (where, answers[g]))
        answers[g] = wid
        clue = str(w.get("definition", ""))
        if not clue.strip():
            problems.append("%s: no clue" % where)
        if "__" in clue or "..." in clue or "…" in clue:
            problems.append("%s: the clue has a blank, which speech cannot read" % where)
        if g in re.findall(r"[A-Z]+", grid_format(clue)):
            problems.append("%s: the clue gives the answer away" % where)
        d = w.get("direction")
        x, y = w.get("starting_line_index"), w.get("starting_column_index")
        if d not in (0, 1) or not isinstance(x, int) or not isinstance(y, int):
            problems.append("%s: bad direction or start" % where)
            continue
        for key in ("type", "gender", "number"):
            if not isinstance(w.get(key, -1), int):
                problems.append("%s: \"%s\" is not an integer" % (where, key))
        homs = w.get("homophones", [])
        if not isinstance(homs, list) or not all(isinstance(h, str) and h.strip() for h in homs):
            problems.append("%s: homophones must be non-empty texts" % where)
            homs = []
        for h in homs:
            if grid_format(h) == g:
                problems.append("%s: homophone %r is the answer itself" % (where, h))
        if not isinstance(w.get("additional_infos", []), list):
            problems.append("%s: additional_infos is not a list" % where)
        for spoken in [text] + homs:
            hit = phrasings.get((lang, grid_format(spoken)))
            if hit is not None:
                problems.append("%s: %r is also a phrasing of voice command %d" % (where, spoken, hit))
        path = [(x, y + i) if d == HORIZONTAL else (x + i, y) for i in range(len(g))]
        for i, (cx, cy) in enumerate(path):
            if not (0 <= cx < size and 0 <= cy < size):
                problems.append("%s: letter %d at (%d, %d) is outside the grid" % (where, i + 1, cx, cy))
                continue
            if (cx, cy) in blacks:
                problems.append("%s: letter %d on the black square (%d, %d)" % (where, i + 1, cx, cy))
            key = (cx, cy, d)
            if key in cells:
                problems.append("%s: overlaps word %r in the same direction" % (where, cells[key][1]))
            cells[key] = (g[i], wid)
            other = cells.get((cx, cy, 1 - d))
            if other and other[0] != g[i]:
                problems.append("%s: letter %s at (%d, %d) crosses %s of word %r"
                                % (where, g[i], cx, cy, other[0], other[1]))
        # a word must be a whole run: black square or edge on both ends
        before = (x, y - 1) if d == HORIZONTAL else (x - 1, y)
        after = path[-1][0] + (0 if d == HORIZONTAL else 1), path[-1][1] + (1 if d == HORIZONTAL else 0)
        for (cx, cy) in (before, after):
            if 0 <= cx < size and 0 <= cy < size and (cx, cy) not in blacks:
                problems.append("%s: cell (%d, %d) next to an end is neither black nor the edge" % (where, cx, cy))
    rows = ["".join("#" if (x, y) in blacks else "." for y in range(size)) for x in range(size)]
    for s in slots_of(rows):
        if (s[1], s[2], s[0]) not in cells:
            problems.append("run of %d cells at (%d, %d) %s has no word"
                            % (s[3], s[1], s[2], "across" if s[0] == HORIZONTAL else "down"))
    for x in range(size):
        for y in range(size):
            if (x, y) not in blacks and (x, y, 0) not in cells and (x, y, 1) not in cells:
                problems.append("cell (%d, %d) is neither black nor in a word" % (x, y))
    return problems


def check_sample(grid):
    problems = []
    want = {"id": 1, "column_nb": 9, "line_nb": 9, "difficulty": 1, "max_timer": 300,
            "max_revealed_words_nb": 4, "version": 1, "language_type": 1}
    for k, v in want.items():
        if grid.get(k) != v:
            problems.append("sample: %s is %r, not %r" % (k, grid.get(k), v))
    h = sorted(w["id"] for w in grid["words"] if w["direction"] == HORIZONTAL)
    v = sorted(w["id"] for w in grid["words"] if w["direction"] == VERTICAL)
    if h != list(range(1, 17)):
        problems.append("sample: horizontal ids %r, not 1 to 16" % h)
    if v != list(range(20, 33)):
        problems.append("sample: vertical ids %r, not 20 to 32" % v)
    if len(grid["black_spots"]) != 11:
        problems.append("sample: %d black squares, not 11" % len(grid["black_spots"]))
    for w in grid["words"]:
        if (w.get("type"), w.get("gender"), w.get("number")) != (-1, -1, -1) or w.get("additional_infos"):
            problems.append("sample: word %r carries a type, gender, number or additional info" % w["id"])
    if not any(w.get("homophones") for w in grid["words"]):
        problems.append("sample: no word carries homophones")
    return problems


PARAMETER_COMMANDS = {40, 75, 76}
ALL_COMMANDS = {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 20, 21, 22, 23, 24,
                30, 32, 34, 40, 50, 51, 52, 60, 70, 71, 72, 73, 74, 75, 76, 77, 80}


def check_voice_commands(records):
    """Problems of the catalogue, and the phrasings of game-screen commands by language."""
    problems, game_phrasings = [], {}
    ids = set()
    seen = {}  # (lang, type, phrasing) -> command
    plain = {1: [], 2: []}
    params = {1: [], 2: []}
    commands = set()
    for r in records:
        rid, cmd, ptype = r.get("id"), r.get("command"), r.get("parameter")
        where = "voice command record %r" % rid
        if not isinstance(rid, int) or rid in ids:
            problems.append("%s: id missing or not unique" % where)
        ids.add(rid)
        if cmd not in ALL_COMMANDS:
            problems.append("%s: unknown command %r" % (where, cmd))
        commands.add(cmd)
        want_type = 1 if cmd in PARAMETER_COMMANDS else 0
        if ptype != want_type:
            problems.append("%s: parameter is %r, command %r wants %d" % (where, ptype, cmd, want_type))
        for lang, key in ((1, "fr_language"), (2, "en_language")):
            text = r.get(key)
            if not isinstance(text, str) or not text:
                problems.append("%s: no %s" % (where, key))
                continue
            for p in text.split("|"):
                if p != p.strip() or "  " in p or not p or p != p.lower():
                    problems.append("%s: phrasing %r must be lower case, single-spaced, untrimmed-free" % (where, p))
                if re.search(r"[0-9.,;:!?'\"]", p):
                    problems.append("%s: phrasing %r holds digits or punctuation" % (where, p))
                k = (lang, ptype, p)
                if k in seen and seen[k] != cmd:
                    problems.append("%s: phrasing %r also binds command %r" % (where, p, seen[k]))
                seen[k] = cmd
                (params if ptype == 1 else plain)[lang].append((p, cmd))
                if cmd in GAME_SCREEN_COMMANDS:
                    game_phrasings[(lang, grid_format(p))] = cmd
    for missing in sorted(ALL_COMMANDS - commands):
        problems.append("voice commands: no record for command %d" % missing)
    # parameter commands are matched first: phrase + one word must not swallow a plain phrasing
    for lang in (1, 2):
        for p, pcmd in params[lang]:
            for q, qcmd in plain[lang]:
                if " " in q and q.rsplit(" ", 1)[0] == p:
                    problems.append("voice commands: %r (command %d) is read as %r + parameter (command %d)"
                                    % (q, qcmd, p, pcmd))
    return problems, game_phrasings


def check_texts(records):
    problems, keys = [], set()
    for r in records:
        key = r.get("text_key")
        if not isinstance(key, str) or not re.fullmatch(r"[A-Za-z0-9_]+", key):
            problems.append("text %r: bad key" % key)
        if key in keys:
            problems.append("text %r: key listed twice" % key)
        keys.add(key)
        for lang in ("fr_language", "en_language"):
            t = r.get(lang)
            if not isinstance(t, str) or not t.strip():
                problems.append("text %r: no %s" % (key, lang))
            elif "|" in t or "\n" in t or "\r" in t:
                problems.append("text %r: %s holds a bar or a line break (use [LB])" % (key, lang))
            elif t.count("[b]") != t.count("[/b]"):
                problems.append("text %r: %s has unbalanced bold tags" % (key, lang))
    return problems


def cmd_check(args):
    content = args.content or os.path.join(REPO, "content")
    failures = 0

    def report(name, problems):
        nonlocal failures
        for p in problems:
            print("%s: %s" % (name, p))
        failures += len(problems)

    phrasings = {}
    vc_path = os.path.join(content, "voice_commands.json")
    with open(vc_path, encoding="utf-8") as f:
        problems, phrasings = check_voice_commands(json.load(f))
    report("voice_commands.json", problems)
    with open(os.path.join(content, "localized_texts.json"), encoding="utf-8") as f:
        report("localized_texts.json", check_texts(json.load(f)))

    grid_dir = os.path.join(content, "grids")
    ids = {}
    for name in sorted(os.listdir(grid_dir)):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(grid_dir, name), encoding="utf-8") as f:
            try:
                grid = json.load(f)
            except json.JSONDecodeError as e:
                report(name, ["not JSON: %s" % e])
                continue
        problems = check_grid(grid, phrasings)
        gid = grid.get("id")
        if gid in ids:
            problems.append("grid id %r also used by %s" % (gid, ids[gid]))
        ids[gid] = name
        if name.startswith("sample_"):
            problems += check_sample(grid)
        report(name, problems)
        if not problems:
            h = sum(1 for w in grid["words"] if w["direction"] == HORIZONTAL)
            print("%s: ok, id %d, %s, %dx%d, %d across, %d down, %d black, difficulty %d"
                  % (name, gid, {1: "fr", 2: "en"}[grid["language_type"]], grid["column_nb"],
                     grid["line_nb"], h, len(grid["words"]) - h, len(grid["black_spots"]),
                     grid["difficulty"]))
    print("%d problem(s)" % failures)
    return 1 if failures else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="cmd", required=True)
    p = sub.add_parser("patterns")
    p.add_argument("size", type=int)
    p.add_argument("blacks", type=int)
    p.add_argument("h", type=int)
    p.add_argument("v", type=int)
    p.add_argument("--max-unchecked", type=int, default=0)
    p.add_argument("--max-length", type=int, default=99)
    p.add_argument("--limit", type=int, default=5)
    p.add_argument("--restarts", type=int, default=0, help="random search instead of symmetric layouts")
    p.add_argument("--seed", type=int, default=1)
    p = sub.add_parser("fill")
    p.add_argument("pattern")
    p.add_argument("lang", choices=sorted(LANGS))
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--seconds", type=float, default=60)
    p.add_argument("--nodes", type=int, default=20000)
    p.add_argument("--max-tier", type=int, default=2)
    p.add_argument("--ban", action="append")
    p.add_argument("--keep", type=int, default=3, help="how many of the best fills to print")
    p = sub.add_parser("build")
    p.add_argument("sources", nargs="+")
    p.add_argument("-o", "--out")
    p = sub.add_parser("check")
    p.add_argument("content", nargs="?")
    args = ap.parse_args()
    return {"patterns": cmd_patterns, "fill": cmd_fill, "build": cmd_build, "check": cmd_check}[args.cmd](args)


if __name__ == "__main__":
    sys.exit(main())
