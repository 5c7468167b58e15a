/*
 * Finds a date or time separator as the text between the first and second field of a format, for
 * two format languages. For strftime formats, tokenize first splits the format into fields and
 * literal text, opening composites such as %T. Windows pictures are scanned in a single pass,
 * since there a run of one letter is the field. Both ways give an empty string when there are
 * fewer than two fields.
 */
#include "platform/locale_separators.h"

#include <clocale>
#include <vector>

namespace zvu::platform {

namespace {

// The composite conversions, written out so their own separators count.
std::string_view expansionOf(char conversion) {
    // Left whole, "%T" would be a single field with no separator; opened to "%H:%M:%S" it yields
    // ":".
    switch (conversion) {
    case 'D':
        return "%m/%d/%y";
    case 'F':
        return "%Y-%m-%d";
    case 'T':
        return "%H:%M:%S";
    case 'R':
        return "%H:%M";
    case 'r':
        return "%I:%M:%S %p";
    default:
        return {};
    }
}

bool isFlagOrWidth(char c) {
    return c == '_' || c == '-' || c == '^' || c == '#' || (c >= '0' && c <= '9');
}

// A conversion field or a piece of literal text of a format.
struct Token {
    bool field = false;
    std::string text; // the literal bytes when not a field
};

// The nested call passes expand as false, which limits the recursion to one level; the expansions
// contain no composites themselves.
std::vector<Token> tokenize(std::string_view format, bool expand) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%' || i + 1 == format.size()) {
            // Literal text becomes one token per byte; the caller joins them again, so a
            // multi-byte separator comes out intact.
            tokens.push_back({false, std::string(1, format[i])});
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        // Without this skip, "%-d" would read as a conversion '-' followed by the literal text
        // "d".
        while (j < format.size() && isFlagOrWidth(format[j]))
            ++j;
        if (j < format.size() && (format[j] == 'E' || format[j] == 'O'))
            ++j;
        if (j == format.size()) {
            // A dangling '%' with no conversion: take it as text.
            tokens.push_back({false, std::string(format.substr(i))});
            break;
        }
        const char conversion = format[j];
        i = j + 1;
        if (conversion == '%') {
            tokens.push_back({false, "%"});
        } else if (conversion == 'n') {
            tokens.push_back({false, "\n"});
        } else if (conversion == 't') {
            tokens.push_back({false, "\t"});
        } else if (const auto expansion = expansionOf(conversion); expand && !expansion.empty()) {
            for (Token& token : tokenize(expansion, false))
                tokens.push_back(std::move(token));
        } else {
            tokens.push_back({true, {}});
        }
    }
    return tokens;
}

} // namespace

std::string separatorOfFormat(std::string_view format) {
    std::string separator;
    int fields = 0;
    for (const Token& token : tokenize(format, true)) {
        if (token.field) {
            // Text before the first field is never collected, and the second field ends the
            // search: "%d. %m." yields ". ".
            if (++fields == 2)
                return separator;
        } else if (fields == 1) {
            separator += token.text;
        }
    }
    return {};
}

// Quoted letters are not taken for fields: "d 'de' MMMM" yields " de ".
std::string separatorOfPicture(std::string_view picture) {
    constexpr std::string_view kFieldLetters = "dMyghHmst";
    std::string separator;
    int fields = 0;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (kFieldLetters.find(c) != std::string_view::npos) {
            if (++fields == 2)
                return separator;
            // The whole run is one field, so "dd" counts once.
            while (i < picture.size() && picture[i] == c)
                ++i;
            continue;
        }
        std::string text;
        if (c == '\'') {
            // Quoted text; '' inside or outside quotes is one quote.
            ++i;
            if (i < picture.size() && picture[i] == '\'') {
                text = "'";
                ++i;
            } else {
                // A quote that is never closed takes the rest of the picture as text.
                while (i < picture.size()) {
                    if (picture[i] == '\'') {
                        if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                            text += '\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    text += picture[i++];
                }
            }
        } else {
            text = std::string(1, c);
            ++i;
        }
        if (fields == 1)
            separator += text;
    }
    return {};
}

} // namespace zvu::platform
