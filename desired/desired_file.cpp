#include "desired/desired_file.h"

#include <cstring>

#include <rapidjson/reader.h>

#include "desired/error_text.h"

namespace {

// The text as rapidjson reads it: it ends after its size rather than at a
// NUL, and strings are decoded over it in place. Outside strings only
// whitespace can hold a line break, and inside them a raw one is an error,
// so the skip over whitespace keeps the line, and notes where the next
// token starts: every later place the parse reports is on that line.
class TextStream {
public:
    using Ch = char;

    TextStream(char* pchBegin, std::size_t nBytes)
        : m_pchBegin(pchBegin), m_pchEnd(pchBegin + nBytes), m_pchRead(pchBegin),
          m_pchWrite(pchBegin), m_pchLine(pchBegin), m_pchToken(pchBegin)
    {
    }

    char Peek() const { return m_pchRead < m_pchEnd ? *m_pchRead : '\0'; }
    char Take() { return m_pchRead < m_pchEnd ? *m_pchRead++ : '\0'; }
    std::size_t Tell() const { return Offset(m_pchRead); }

    char* PutBegin() { return m_pchWrite = m_pchRead; }
    void Put(char ch)
    {
        // The UTF-8 check copies what it reads even at the end of a text cut
        // inside a character; the string is refused, and nothing lands past the end.
        if (m_pchWrite < m_pchEnd)
            *m_pchWrite++ = ch;
    }
    std::size_t PutEnd(char* pchBegin) { return static_cast<std::size_t>(m_pchWrite - pchBegin); }

    void SkipWhitespace()
    {
        for (; m_pchRead < m_pchEnd; ++m_pchRead) {
            if (*m_pchRead == '\n') {
                ++m_nLine;
                m_pchLine = m_pchRead + 1;
            } else if (*m_pchRead != ' ' && *m_pchRead != '\t' && *m_pchRead != '\r') {
                break;
            }
        }
        m_pchToken = m_pchRead;
    }

    bool AtEnd() const { return m_pchRead == m_pchEnd; }
    const char* Token() const { return m_pchToken; }
    std::size_t TokenOffset() const { return Offset(m_pchToken); }
    std::size_t Line() const { return m_nLine; }
    std::size_t Column(std::size_t nOffset) const { return nOffset - Offset(m_pchLine) + 1; }
    const char* At(std::size_t nOffset) const { return m_pchBegin + nOffset; }
    std::size_t Left(std::size_t nOffset) const { return Offset(m_pchEnd) - nOffset; }

private:
    std::size_t Offset(const char* pch) const { return static_cast<std::size_t>(pch - m_pchBegin); }

    char* m_pchBegin;
    char* m_pchEnd;
    char* m_pchRead;
    char* m_pchWrite;
    const char* m_pchLine;
    const char* m_pchToken;
    std::size_t m_nLine = 1;
};

}  // namespace

// rapidjson skips whitespace before every token through this, which lets the
// stream count lines and note token starts.
template <>
inline void rapidjson::SkipWhitespace(TextStream& stream)
{
    stream.SkipWhitespace();
}

namespace {

// Numbers come as their text, which also keeps rapidjson's floating-point
// conversion out of the program.
constexpr unsigned PARSE_FLAGS = rapidjson::kParseInsituFlag |
                                 rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseStopWhenDoneFlag |
                                 rapidjson::kParseNumbersAsStringsFlag;

// The members of an adapter object: the five values by their numbering, then
// "adapter"; past that, an unknown name.
constexpr std::size_t ADAPTER_MEMBER = PARAMETER_COUNT;
constexpr std::size_t UNKNOWN_MEMBER = ADAPTER_MEMBER + 1;

// A root member that names the file's JSON Schema, for editors; the tool
// takes nothing from it.
constexpr char SCHEMA_MEMBER[] = "$schema";

// The properties a configuration engine adds to the instances it hands
// over: an instance is read with them, whatever they hold, left out.
constexpr const char* ENGINE_MEMBERS[] = {"_inDesiredState", "_restartRequired", "_metadata", "_name",
                                          "_securityContext"};

// What the next event must be.
enum class Expect {
    Root,           // the root object
    RootMember,     // "adapters", "$schema" or the root's end
    SchemaValue,    // the string after "$schema"
    AdapterList,    // the array after "adapters"
    Adapter,        // an adapter object or the array's end
    AdapterMember,  // a name in an adapter object or its end
    MemberValue,    // the value of the name just read
    EngineValue,    // the value of one of the engine's members, passed over
    Nothing,        // the root has ended
};

// What a value event found, to name it in a message.
enum class Found { Literal, Number, String, Array, Object };

bool Spells(const char* pszKnown, const char* pch, std::size_t nBytes)
{
    return std::strlen(pszKnown) == nBytes && std::memcmp(pszKnown, pch, nBytes) == 0;
}

std::size_t MemberIndex(const char* pch, std::size_t nBytes)
{
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
        if (Spells(ParameterValueName(i), pch, nBytes))
            return i;
    return Spells("adapter", pch, nBytes) ? ADAPTER_MEMBER : UNKNOWN_MEMBER;
}

bool IsEngineMember(const char* pch, std::size_t nBytes)
{
    for (const char* pszMember : ENGINE_MEMBERS)
        if (Spells(pszMember, pch, nBytes))
            return true;
    return false;
}

const char* MemberName(std::size_t nMember)
{
    return nMember == ADAPTER_MEMBER ? "adapter" : ParameterValueName(nMember);
}

// A number rapidjson has found well-formed: it is an integer in range when
// it is digits alone, with no sign, fraction or exponent.
bool ToUnsigned32(const char* pch, std::size_t nBytes, uint32_t* plValue)
{
    uint64_t llValue = 0;
    for (std::size_t i = 0; i < nBytes; ++i) {
        if (pch[i] < '0' || pch[i] > '9')
            return false;
        llValue = llValue * 10 + static_cast<uint64_t>(pch[i] - '0');
        if (llValue > UINT32_MAX)
            return false;
    }
    *plValue = static_cast<uint32_t>(llValue);
    return true;
}

// rapidjson writes an unpaired \uDC00-\uDFFF escape out as a surrogate, which
// is no UTF-8. The file's own bytes passed the UTF-8 check, so an ED A0-BF
// pair can only come from such an escape.
bool HasSurrogate(const char* pch, std::size_t nBytes)
{
    const auto* pb = reinterpret_cast<const unsigned char*>(pch);
    for (std::size_t i = 0; i + 1 < nBytes; ++i)
        if (pb[i] == 0xED && pb[i + 1] >= 0xA0)
            return true;
    return false;
}

bool IsNumberChar(char ch)
{
    return (ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.' || ch == 'e' ||
           ch == 'E';
}

// Follows rapidjson's events through the only shape the file has, filling
// the model, and writes the message of the first event out of place.
class DesiredFileHandler
    : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DesiredFileHandler> {
public:
    // bInstance: the root is one adapter object, as a configuration engine
    // hands over a single instance. bFromEngine: the engine's own members
    // are passed over, at the root and in each adapter.
    DesiredFileHandler(TextStream& stream, DesiredFile& file, FileError& error, bool bInstance, bool bFromEngine)
        : m_stream(stream), m_file(file), m_text(error), m_bInstance(bInstance), m_bFromEngine(bFromEngine),
          m_expect(bInstance ? Expect::Adapter : Expect::Root)
    {
    }

    bool Null() { return Value(Found::Literal, "null", 4); }
    bool Bool(bool b)
    {
        return b ? Value(Found::Literal, "true", 4) : Value(Found::Literal, "false", 5);
    }
    // rapidjson's pointer is right for the streams it copies, and it copies
    // no TextStream: here it points past the number, which began at the token.
    bool RawNumber(const char*, rapidjson::SizeType nBytes, bool)
    {
        return Value(Found::Number, m_stream.Token(), nBytes);
    }
    bool String(const char* pch, rapidjson::SizeType nBytes, bool)
    {
        return Value(Found::String, pch, nBytes);
    }
    bool StartObject() { return Value(Found::Object, nullptr, 0); }
    bool StartArray() { return Value(Found::Array, nullptr, 0); }
    bool Key(const char* pch, rapidjson::SizeType nBytes, bool);
    bool EndObject(rapidjson::SizeType);
    // Only the array of adapters and those in an engine's value get this far.
    bool EndArray(rapidjson::SizeType)
    {
        if (m_expect == Expect::EngineValue)
            return EndEngineNesting();
        m_expect = Expect::RootMember;
        return true;
    }

    // rapidjson's own errors: the file is no JSON.
    void SyntaxError(rapidjson::ParseErrorCode code, std::size_t nOffset);
    // After the root, only whitespace.
    bool End();

private:
    bool Value(Found found, const char* pch, std::size_t nBytes);
    bool MemberValue(Found found, const char* pch, std::size_t nBytes);
    // Inside an engine member's value: its arrays and objects nest, and
    // the member ends with its outermost value.
    bool EngineValue(Found found);
    bool EndEngineNesting();
    bool Given(std::size_t nMember);
    // "1" to "9" or 1 to 9, and in a file also "*".
    bool NamesAdapter(Found found, const char* pch, std::size_t nBytes) const
    {
        if (nBytes != 1 || (found != Found::String && found != Found::Number))
            return false;
        return IsDesiredAdapter(pch[0]) || (found == Found::String && pch[0] == EVERY_ADAPTER && !m_bInstance);
    }
    DesiredAdapter& Current() { return m_file.adapters[m_file.nAdapters - 1]; }

    // Starts the message: place, path, "expected ". bElement: the event is an
    // element of the adapters' array rather than the array's own syntax.
    ErrorText& Fail(std::size_t nOffset, bool bElement, const char* pszExpected);
    ErrorText& Fail(const char* pszExpected)
    {
        return Fail(m_stream.TokenOffset(), false, pszExpected);
    }
    // A value out of place: "expected ..., found ...".
    ErrorText& Wrong(const char* pszExpected, Found found, const char* pch, std::size_t nBytes);
    ErrorText& FoundValue(Found found, const char* pch, std::size_t nBytes);
    ErrorText& FoundByte(std::size_t nOffset);

    TextStream& m_stream;
    DesiredFile& m_file;
    ErrorText m_text;
    bool m_bInstance;
    bool m_bFromEngine;
    Expect m_expect;
    Expect m_afterEngineValue = Expect::Nothing;  // where the engine member stands
    std::size_t m_nEngineNesting = 0;
    bool m_bAdaptersGiven = false;
    bool m_bSchemaGiven = false;
    std::size_t m_nMember = 0;  // while Expect::MemberValue
};

bool DesiredFileHandler::Value(Found found, const char* pch, std::size_t nBytes)
{
    switch (m_expect) {
    case Expect::Root:
        if (found != Found::Object)
            return Wrong("an object", found, pch, nBytes), false;
        m_expect = Expect::RootMember;
        return true;
    case Expect::SchemaValue:
        if (found != Found::String)
            return Wrong("a string", found, pch, nBytes), false;
        m_expect = Expect::RootMember;
        return true;
    case Expect::AdapterList:
        if (found != Found::Array)
            return Wrong("an array", found, pch, nBytes), false;
        m_expect = Expect::Adapter;
        return true;
    case Expect::Adapter:
        if (found != Found::Object)
            return Wrong("an object", found, pch, nBytes), false;
        if (m_file.nAdapters == DESIRED_ENTRY_MAX)
            return Fail(m_stream.TokenOffset(), true, "at most ")
                       .Unsigned(DESIRED_ENTRY_MAX)
                       .Text(" adapters, 1 to 9 and \"*\", found more"),
                   false;
        m_file.adapters[m_file.nAdapters++] = DesiredAdapter{};
        m_expect = Expect::AdapterMember;
        return true;
    case Expect::EngineValue:
        return EngineValue(found);
    default:
        // Expect::MemberValue: in the other states rapidjson sends a name or an end.
        return MemberValue(found, pch, nBytes);
    }
}

bool DesiredFileHandler::EngineValue(Found found)
{
    if (found == Found::Object || found == Found::Array)
        ++m_nEngineNesting;
    else if (m_nEngineNesting == 0)
        m_expect = m_afterEngineValue;
    return true;
}

bool DesiredFileHandler::EndEngineNesting()
{
    if (--m_nEngineNesting == 0)
        m_expect = m_afterEngineValue;
    return true;
}

bool DesiredFileHandler::MemberValue(Found found, const char* pch, std::size_t nBytes)
{
    DesiredAdapter& adapter = Current();
    if (m_nMember == ADAPTER_MEMBER) {
        if (!NamesAdapter(found, pch, nBytes))
            return Wrong(m_bInstance ? "an adapter \"1\" to \"9\"" : "an adapter \"1\" to \"9\", or \"*\" for every one",
                         found, pch, nBytes),
                   false;
        for (std::size_t i = 0; i + 1 < m_file.nAdapters; ++i)
            if (m_file.adapters[i].cAdapter == pch[0])
                return Wrong("each adapter once", found, pch, nBytes)
                           .Text(", already given in adapters[")
                           .Unsigned(static_cast<uint32_t>(i))
                           .Char(']'),
                       false;
        adapter.cAdapter = pch[0];
    } else if (!IsNumber(m_nMember)) {
        if (found != Found::String)
            return Wrong("a string", found, pch, nBytes), false;
        if (HasSurrogate(pch, nBytes))
            return Fail("UTF-8 text").Text(", found an unpaired surrogate escape"), false;
        adapter.pchNodeName = pch;
        adapter.nNodeNameBytes = nBytes;
        adapter.bNodeNameHasNul = std::memchr(pch, '\0', nBytes) != nullptr;
        adapter.abGiven[m_nMember] = true;
    } else {
        if (found != Found::Number || !ToUnsigned32(pch, nBytes, &adapter.alNumbers[m_nMember]))
            return Wrong("an integer from 0 to 4294967295", found, pch, nBytes), false;
        adapter.abGiven[m_nMember] = true;
    }
    m_expect = Expect::AdapterMember;
    return true;
}

bool DesiredFileHandler::Key(const char* pch, rapidjson::SizeType nBytes, bool)
{
    if (m_expect == Expect::EngineValue)
        return true;
    if (m_bFromEngine && IsEngineMember(pch, nBytes)) {
        m_afterEngineValue = m_expect;
        m_expect = Expect::EngineValue;
        return true;
    }
    if (m_expect == Expect::RootMember) {
        if (Spells(SCHEMA_MEMBER, pch, nBytes)) {
            if (m_bSchemaGiven)
                return Fail("each name once").Text(", found ").Quoted(pch, nBytes).Text(" again"), false;
            m_bSchemaGiven = true;
            m_expect = Expect::SchemaValue;
            return true;
        }
        if (!Spells("adapters", pch, nBytes))
            return Fail("\"adapters\" or \"").Text(SCHEMA_MEMBER).Text("\", found ").Quoted(pch, nBytes),
                   false;
        if (m_bAdaptersGiven)
            return Fail("each name once").Text(", found \"adapters\" again"), false;
        m_bAdaptersGiven = true;
        m_expect = Expect::AdapterList;
        return true;
    }
    m_nMember = MemberIndex(pch, nBytes);
    if (m_nMember == UNKNOWN_MEMBER) {
        ErrorText& text = Fail("\"adapter\" or a value name (");
        for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
            text.Text(i == 0 ? "" : ", ").Text(ParameterValueName(i));
        return text.Text("), found ").Quoted(pch, nBytes), false;
    }
    if (Given(m_nMember))
        return Fail("each name once").Text(", found ").Quoted(pch, nBytes).Text(" again"), false;
    m_expect = Expect::MemberValue;
    return true;
}

bool DesiredFileHandler::Given(std::size_t nMember)
{
    return nMember == ADAPTER_MEMBER ? Current().cAdapter != '\0' : Current().abGiven[nMember];
}

bool DesiredFileHandler::EndObject(rapidjson::SizeType)
{
    if (m_expect == Expect::EngineValue)
        return EndEngineNesting();
    if (m_expect == Expect::RootMember) {
        if (!m_bAdaptersGiven)
            return Fail("the member \"adapters\"").Text(", found the end of the object"), false;
        m_expect = Expect::Nothing;
        return true;
    }
    if (!Given(ADAPTER_MEMBER))
        return Fail("the member \"adapter\"").Text(", found the end of the object"), false;
    m_expect = m_bInstance ? Expect::Nothing : Expect::Adapter;
    return true;
}

void DesiredFileHandler::SyntaxError(rapidjson::ParseErrorCode code, std::size_t nOffset)
{
    const char* pch = m_stream.At(nOffset);
    const char* pszExpected = "a value";
    std::size_t nShown = 0;  // bytes of the file to show rather than the one at the place
    switch (code) {
    case rapidjson::kParseErrorDocumentEmpty:
        pszExpected = "an object";
        break;
    case rapidjson::kParseErrorObjectMissName:
        pszExpected = "a name in double quotes";
        break;
    case rapidjson::kParseErrorObjectMissColon:
        pszExpected = "':'";
        break;
    case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
        pszExpected = "',' or '}'";
        break;
    case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
        pszExpected = "',' or ']'";
        break;
    case rapidjson::kParseErrorStringMissQuotationMark:
        pszExpected = "'\"' closing the string";
        break;
    case rapidjson::kParseErrorStringInvalidEncoding:
        // Bytes before the place may have been decoded over the sequence.
        Fail(nOffset, false, "UTF-8 text").Text(", found an invalid byte sequence");
        return;
    case rapidjson::kParseErrorStringEscapeInvalid:
        // Also a raw control character, which a string can only hold escaped.
        if (*pch != '\\') {
            pszExpected = "a control character written as an escape";
            break;
        }
        pszExpected = "one of the escapes \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX";
        nShown = 2;
        break;
    case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
        pszExpected = "four hexadecimal digits after \\u";
        nShown = 6;
        break;
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
        pszExpected = "\\uDC00 to \\uDFFF after \\uD800 to \\uDBFF";
        nShown = 12;
        break;
    case rapidjson::kParseErrorNumberTooBig:
        pszExpected = "an integer from 0 to 4294967295";
        while (nShown < m_stream.Left(nOffset) && IsNumberChar(pch[nShown]))
            ++nShown;
        break;
    case rapidjson::kParseErrorNumberMissFraction:
        pszExpected = "digits after '.'";
        break;
    case rapidjson::kParseErrorNumberMissExponent:
        pszExpected = "digits in the exponent";
        break;
    default:
        // kParseErrorValueInvalid; the flags rule out the other codes.
        break;
    }
    ErrorText& text = Fail(nOffset, false, pszExpected).Text(", found ");
    if (nShown == 0) {
        FoundByte(nOffset);
        return;
    }
    // An escape as written, up to its string's end.
    std::size_t nBytes = 0;
    while (nBytes < nShown && nBytes < m_stream.Left(nOffset) && pch[nBytes] != '"')
        ++nBytes;
    text.Shown(pch, nBytes);
}

bool DesiredFileHandler::End()
{
    m_stream.SkipWhitespace();
    if (m_stream.AtEnd())
        return true;
    Fail("the end of the file after the root object").Text(", found ");
    FoundByte(m_stream.TokenOffset());
    return false;
}

ErrorText& DesiredFileHandler::Fail(std::size_t nOffset, bool bElement, const char* pszExpected)
{
    m_text.Place(m_stream.Line(), m_stream.Column(nOffset));
    if (m_bInstance) {
        if (m_expect == Expect::MemberValue)
            m_text.Text(" (").Text(MemberName(m_nMember)).Char(')');
    } else if (m_expect == Expect::SchemaValue) {
        m_text.Text(" (").Text(SCHEMA_MEMBER).Char(')');
    } else if (m_expect == Expect::AdapterList || (m_expect == Expect::Adapter && !bElement)) {
        m_text.Text(" (adapters)");
    } else if (m_expect == Expect::Adapter) {
        m_text.Text(" (adapters[").Unsigned(static_cast<uint32_t>(m_file.nAdapters)).Text("])");
    } else if (m_expect == Expect::AdapterMember || m_expect == Expect::MemberValue) {
        m_text.Text(" (adapters[").Unsigned(static_cast<uint32_t>(m_file.nAdapters - 1)).Char(']');
        if (m_expect == Expect::MemberValue)
            m_text.Char('.').Text(MemberName(m_nMember));
        m_text.Char(')');
    }
    return m_text.Text(": expected ").Text(pszExpected);
}

ErrorText& DesiredFileHandler::Wrong(const char* pszExpected, Found found, const char* pch,
                                     std::size_t nBytes)
{
    Fail(m_stream.TokenOffset(), true, pszExpected).Text(", found ");
    return FoundValue(found, pch, nBytes);
}

ErrorText& DesiredFileHandler::FoundValue(Found found, const char* pch, std::size_t nBytes)
{
    if (found == Found::String)
        return m_text.Quoted(pch, nBytes);
    if (found == Found::Array)
        return m_text.Text("an array");
    if (found == Found::Object)
        return m_text.Text("an object");
    return m_text.Shown(pch, nBytes);  // a number or a literal, as written
}

ErrorText& DesiredFileHandler::FoundByte(std::size_t nOffset)
{
    if (m_stream.Left(nOffset) == 0)
        return m_text.Text("the end of the file");
    const char ch = *m_stream.At(nOffset);
    if (ch >= ' ' && ch <= '~')
        return m_text.Char('\'').Char(ch).Char('\'');
    return m_text.Byte(static_cast<unsigned char>(ch));
}

bool Parse(char* pchText, std::size_t nBytes, DesiredFile* pFile, FileError* pError, bool bInstance,
           bool bFromEngine)
{
    if (nBytes > DESIRED_FILE_MAX_BYTES) {
        ErrorText(*pError)
            .Start()
            .Text("expected a file of at most ")
            .Unsigned(DESIRED_FILE_MAX_BYTES)
            .Text(" bytes, found a larger one");
        return false;
    }
    if (nBytes >= UTF8_MARK_BYTES && std::memcmp(pchText, UTF8_MARK, UTF8_MARK_BYTES) == 0) {
        pchText += UTF8_MARK_BYTES;
        nBytes -= UTF8_MARK_BYTES;
    }

    pFile->nAdapters = 0;
    TextStream stream(pchText, nBytes);
    DesiredFileHandler handler(stream, *pFile, *pError, bInstance, bFromEngine);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<PARSE_FLAGS>(stream, handler);
    if (result.IsError()) {
        // Termination: the handler has written why it stopped.
        if (result.Code() != rapidjson::kParseErrorTermination)
            handler.SyntaxError(result.Code(), result.Offset());
        return false;
    }
    return handler.End();
}

}  // namespace

bool ParseDesiredFile(char* pchText, std::size_t nBytes, DesiredFile* pFile, FileError* pError)
{
    return Parse(pchText, nBytes, pFile, pError, false, false);
}

bool ParseDesiredInstance(char* pchText, std::size_t nBytes, DesiredFile* pFile, FileError* pError)
{
    return Parse(pchText, nBytes, pFile, pError, true, true);
}

bool ParseDesiredDocumentInstance(char* pchText, std::size_t nBytes, DesiredFile* pFile, FileError* pError)
{
    return Parse(pchText, nBytes, pFile, pError, false, true);
}
