#!/usr/bin/python3
"""Writes two tables of src/text: dos_code_pages.inc, what the upper half of
the DOS code pages 437, 850 and 852 stands for, and best_fit_letters.inc, the
base letter that stands in for a letter Windows-1252 lacks (a letter with a mark the code page does not have
loses the mark: Ł becomes L, ő becomes o, Ǖ becomes Ü).

The base letters come from Unicode's canonical decompositions, taken one
level at a time until a letter of Windows-1252 is left; the letters drawn with
a stroke or a hook, which Unicode does not decompose, are listed by hand.
Run it again after changing it; the output is committed.
"""
import os
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
TEXT = os.path.join(HERE, '..', 'src', 'text')

# Letters with a stroke, bar or hook: their base letter by sight.
BY_HAND = {
    'Đ': 'D', 'đ': 'd', 'Ħ': 'H', 'ħ': 'h', 'ı': 'i', 'ĸ': 'k', 'Ŀ': 'L', 'ŀ': 'l',
    'Ł': 'L', 'ł': 'l', 'Ŧ': 'T', 'ŧ': 't', 'ƀ': 'b', 'Ɓ': 'B', 'Ƃ': 'B', 'ƃ': 'b',
    'Ƈ': 'C', 'ƈ': 'c', 'Ɖ': 'D', 'Ɗ': 'D', 'Ƌ': 'D', 'ƌ': 'd', 'Ƒ': 'F', 'Ɠ': 'G',
    'Ɨ': 'I', 'Ƙ': 'K', 'ƙ': 'k', 'ƚ': 'l', 'Ɲ': 'N', 'ƞ': 'n', 'Ɵ': 'O', 'Ƥ': 'P',
    'ƥ': 'p', 'ƫ': 't', 'Ƭ': 'T', 'ƭ': 't', 'Ʈ': 'T', 'Ʋ': 'V', 'Ƴ': 'Y', 'ƴ': 'y',
    'Ƶ': 'Z', 'ƶ': 'z', 'Ǥ': 'G', 'ǥ': 'g', 'ȡ': 'd', 'Ȥ': 'Z', 'ȥ': 'z', 'ȴ': 'l',
    'ȵ': 'n', 'ȶ': 't', 'ȷ': 'j', 'Ⱥ': 'A', 'Ȼ': 'C', 'ȼ': 'c', 'Ƚ': 'L', 'Ⱦ': 'T',
    'ȿ': 's', 'ɀ': 'z', 'Ƀ': 'B', 'Ʉ': 'U', 'Ɇ': 'E', 'ɇ': 'e', 'Ɉ': 'J', 'ɉ': 'j',
    'Ɋ': 'Q', 'ɋ': 'q', 'Ɍ': 'R', 'ɍ': 'r', 'Ɏ': 'Y', 'ɏ': 'y',
}


def in_cp1252(ch):
    try:
        ch.encode('cp1252')
        return True
    except UnicodeEncodeError:
        return False


def base_letter(ch):
    while not in_cp1252(ch):
        if ch in BY_HAND:
            return BY_HAND[ch]
        parts = unicodedata.decomposition(ch).split()
        if not parts or parts[0].startswith('<'):
            return None
        ch = chr(int(parts[0], 16))
    return ch


def main():
    lines = ['// Written by scripts/make_text_tables.py; do not edit by hand.', '']
    for cp in (437, 850, 852):
        upper = bytes(range(0x80, 0x100)).decode('cp%d' % cp)
        lines.append('// Code page %d, bytes 0x80 to 0xFF.' % cp)
        lines.append('constexpr std::array<char16_t, 128> kCodePage%dUpper = {' % cp)
        for row in range(0, 128, 8):
            cells = ', '.join('0x%04X' % ord(c) for c in upper[row:row + 8])
            lines.append('    %s,  // %02X-%02X' % (cells, 0x80 + row, 0x87 + row))
        lines.append('};')
        lines.append('')
    write('dos_code_pages.inc', lines)
    lines = ['// Written by scripts/make_text_tables.py; do not edit by hand.', '']
    pairs = []
    # Latin-1 Supplement is all in Windows-1252; Latin Extended-A and -B,
    # and the Latin letters of Latin Extended Additional (Vietnamese, Welsh).
    for code in list(range(0x0100, 0x0250)) + list(range(0x1E00, 0x1F00)):
        ch = chr(code)
        if in_cp1252(ch) or unicodedata.category(ch)[0] != 'L':
            continue
        base = base_letter(ch)
        if base is not None:
            pairs.append((code, base.encode('cp1252')[0], ch, base))
    lines.append('// A letter Windows-1252 lacks, and the letter that stands in for it.')
    lines.append('struct BestFit {')
    lines.append('  char16_t letter;')
    lines.append('  unsigned char byte;')
    lines.append('};')
    lines.append('constexpr BestFit kBestFit[] = {')
    for code, byte, ch, base in pairs:
        lines.append('    {0x%04X, 0x%02X},  // %s -> %s' % (code, byte, ch, base))
    lines.append('};')
    write('best_fit_letters.inc', lines)


def write(name, lines):
    with open(os.path.join(TEXT, name), 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
