/*
 * Turns JSON text into OmmRecords without building a document tree. The library's SAX parser pulls
 * characters through CursorIterator and reports each event to OmmJsonHandler, which tracks the
 * nesting depth, picks a field at each key, stores the value that follows and hands the record to
 * the sink when its object closes. Iterator and handler share one cursor, which is how records and
 * faults get their line numbers. A handler method that returns false stops the parse, and
 * readOmmJson then returns the fault left in the handler.
 */
#include "fetch/omm_json.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

namespace zvu::fetch {

namespace {

using Json = nlohmann::json;

// The parser reads through this iterator, which moves a cursor the handler can see: that
// tells the line each record starts on (the parser itself keeps its position to itself).
class CursorIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // Copies share the one cursor, so advancing any of them moves them all.
    explicit CursorIterator(const char** cursor) : m_cursor(cursor), m_end(nullptr) {}
    explicit CursorIterator(const char* end) : m_cursor(nullptr), m_end(end) {}

    reference operator*() const { return **m_cursor; }
    CursorIterator& operator++() {
        ++*m_cursor;
        return *this;
    }
    CursorIterator operator++(int) {
        CursorIterator before = *this;
        ++*m_cursor;
        return before;
    }
    bool operator==(const CursorIterator& other) const { return position() == other.position(); }

private:
    // A null m_cursor marks the end iterator; a reading iterator equals it once the shared cursor
    // reaches the end of the text.
    const char* position() const { return m_cursor != nullptr ? *m_cursor : m_end; }

    const char** m_cursor;
    const char* m_end;
};

// The parser's events, turned into records. Depth 1 is inside the outer array, 2 inside a
// record; anything deeper is a nested value, skipped.
class OmmJsonHandler {
public:
    OmmJsonHandler(std::string_view text, const char** cursor, const OmmRecordSink& sink)
        : m_counted(text.data()), m_cursor(cursor), m_sink(sink) {}

    const std::optional<OmmDocumentFault>& fault() const { return m_fault; }
    bool sawArray() const { return m_sawArray; }

    bool null() {
        m_field = -1;
        return scalar();
    }
    bool boolean(bool value) { return text(value ? "true" : "false"); }
    bool number_integer(Json::number_integer_t value) { return text(std::to_string(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return text(std::to_string(value)); }
    // The parsed double is ignored and the written digits are kept: 15.50 stays "15.50", where
    // formatting the double could drop the zero.
    bool number_float(Json::number_float_t, const Json::string_t& written) {
        return text(std::string(written));
    }
    bool string(Json::string_t& value) { return text(std::move(value)); }
    bool binary(Json::binary_t&) { return scalar(); }

    bool start_object(std::size_t) {
        if (m_depth == 0)
            return notAnArrayOfObjects();
        if (m_depth == 1) {
            m_record = OmmRecord{};
            m_record.line = currentLine();
        } else {
            nested();
        }
        ++m_depth;
        return true;
    }
    // m_lastField outlives the record and unknown keys leave it alone, so keys in table order are
    // found at the first step, even from one record to the next: after index 16 comes 0.
    bool key(Json::string_t& name) {
        if (m_depth == 2) {
            m_field = ommFieldIndex(name, m_lastField);
            m_lastField = m_field < 0 ? m_lastField : m_field;
        }
        return true;
    }
    // Closing a nested object goes from depth 3 to 2 and hands nothing on; only the step from 2 to
    // 1 completes a record.
    bool end_object() {
        if (--m_depth == 1)
            m_sink(std::move(m_record));
        return true;
    }
    bool start_array(std::size_t) {
        if (m_depth == 0) {
            m_sawArray = true;
        } else if (m_depth == 1) {
            return notAnArrayOfObjects();
        } else {
            nested();
        }
        ++m_depth;
        return true;
    }
    bool end_array() {
        --m_depth;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        // "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error ..."
        std::string_view what = error.what();
        const std::size_t tag = what.find("] ");
        if (tag != std::string_view::npos)
            what.remove_prefix(tag + 2);
        m_fault = OmmDocumentFault{currentLine(), "the JSON document is cut short or malformed: " +
                                                      std::string(what)};
        return false;
    }

private:
    // The depth test keeps scalars inside a nested value out of the record's members.
    bool text(std::string&& value) {
        if (m_depth == 2 && m_field >= 0)
            m_record.*kOmmFieldNames[m_field].member = std::move(value);
        m_field = -1;
        return scalar();
    }

    // Faults a bare 5 (depth 0) or [5] (depth 1), since values may only stand inside a record.
    bool scalar() {
        if (m_depth <= 1)
            return notAnArrayOfObjects();
        return true;
    }

    // An object or array as the value of a field: the record cannot be read whole.
    void nested() {
        // The first problem is the one kept. A nested value under an unknown key has m_field -1
        // and does the record no harm.
        if (m_depth == 2 && m_field >= 0 && m_record.problem.empty())
            m_record.problem =
                std::string(kOmmFieldNames[m_field].name) + " is neither a number nor a text";
        m_field = -1;
    }

    bool notAnArrayOfObjects() {
        m_fault = OmmDocumentFault{currentLine(), "the JSON document is not an array of objects"};
        return false;
    }

    // Counts only the newlines passed since the last call, so the text is scanned once however
    // many records it holds. This relies on the cursor never moving back.
    int currentLine() {
        while (const void* newline = std::memchr(m_counted, '\n', *m_cursor - m_counted)) {
            ++m_line;
            m_counted = static_cast<const char*>(newline) + 1;
        }
        m_counted = *m_cursor;
        return m_line;
    }

    const char* m_counted; // newlines before this are in m_line
    int m_line = 1;
    const char** m_cursor;
    const OmmRecordSink& m_sink;
    int m_depth = 0;
    bool m_sawArray = false;
    OmmRecord m_record;
    int m_field = -1;     // the field the next value fills (kOmmFieldNames)
    int m_lastField = -1; // the field named last
    std::optional<OmmDocumentFault> m_fault;
};

} // namespace

std::optional<OmmDocumentFault> readOmmJson(std::string_view text, const OmmRecordSink& sink) {
    const char* cursor = text.data();
    OmmJsonHandler handler(text, &cursor, sink);
    const bool parsed = Json::sax_parse(CursorIterator(&cursor),
                                        CursorIterator(text.data() + text.size()), &handler);
    // The handler's own fault goes first because it carries the line and the exact reason. An
    // empty array passes both checks: no fault, no records.
    if (handler.fault())
        return handler.fault();
    if (!parsed || !handler.sawArray())
        return OmmDocumentFault{1, "the JSON document is not an array of objects"};
    return std::nullopt;
}

} // namespace zvu::fetch
