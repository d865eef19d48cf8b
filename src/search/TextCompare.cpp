#include "TextCompare.h"

namespace {

char16_t FoldAscii(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
}

// Reads one code point of valid UTF-8 and advances; the walk only lists names that are valid.
char32_t NextCodePoint(const unsigned char*& p)
{
    const unsigned char lead = *p++;
    if (lead < 0x80)
        return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t cp = lead & (0x3F >> extra);
    while (extra-- > 0 && (*p & 0xC0) == 0x80)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

// Splits a code point into its UTF-16 units; returns how many.
int ToUtf16(char32_t cp, char16_t units[2])
{
    if (cp < 0x10000) {
        units[0] = static_cast<char16_t>(cp);
        return 1;
    }
    cp -= 0x10000;
    units[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    return 2;
}

} // namespace

int CompareText(QStringView a, QStringView b)
{
    const qsizetype n = a.size() < b.size() ? a.size() : b.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = FoldAscii(a[i].unicode());
        const char16_t y = FoldAscii(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareTextUtf8(const char* a, const char* b)
{
    auto pa = reinterpret_cast<const unsigned char*>(a);
    auto pb = reinterpret_cast<const unsigned char*>(b);
    while (*pa && *pb) {
        // ASCII on both sides is the common case and needs no decoding.
        if (*pa < 0x80 && *pb < 0x80) {
            const char16_t x = FoldAscii(*pa++);
            const char16_t y = FoldAscii(*pb++);
            if (x != y)
                return x < y ? -1 : 1;
            continue;
        }
        char16_t ua[2];
        char16_t ub[2];
        const int na = ToUtf16(NextCodePoint(pa), ua);
        const int nb = ToUtf16(NextCodePoint(pb), ub);
        const int n = na < nb ? na : nb;
        for (int i = 0; i < n; ++i) {
            const char16_t x = FoldAscii(ua[i]);
            const char16_t y = FoldAscii(ub[i]);
            if (x != y)
                return x < y ? -1 : 1;
        }
        if (na != nb) // one low surrogate left over, the other side has equal units so far
            return na < nb ? -1 : 1;
    }
    if (*pa == *pb)
        return 0;
    return *pa ? 1 : -1;
}
