// The resources of the built vtnetcfg.exe, field by field: the dialog template, the string table, the logo bitmap's header, the
// version strings and the manifest. The executable is loaded as a data file
// and every resource is read back as the bytes the linker stored; the
// templates are parsed here, not by the dialog manager. Every expected value
// is written out here, not taken from vtnetcfg.rc.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/win32/windows_path.h"

#ifndef LOAD_LIBRARY_AS_IMAGE_RESOURCE
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#endif

// The path CMake gives: $<TARGET_FILE:vtnetcfg>, a Unix path under Wine.
#ifndef VTNETCFG_EXE
#error "VTNETCFG_EXE must name the built vtnetcfg.exe"
#endif

namespace {

constexpr WORD LANG_EN_US = 0x409;
constexpr WORD ATOM_BUTTON = 0x0080;
constexpr WORD ATOM_EDIT = 0x0081;
constexpr WORD ATOM_STATIC = 0x0082;

// ---------------------------------------------------------------------------
// The module under test.

// The built exe, or the copy of it that VTNETCFG_EXE_UNDER_TEST names: the
// package test checks the signed one.
const char* ExePath()
{
    const char* pszOther = std::getenv("VTNETCFG_EXE_UNDER_TEST");
    return pszOther != nullptr ? pszOther : VTNETCFG_EXE;
}

HMODULE Module()
{
    static HMODULE hModule = LoadLibraryExA(WindowsPath(ExePath()).c_str(), nullptr,
                                            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    return hModule;
}

struct Bytes {
    const uint8_t* p = nullptr;
    DWORD cb = 0;
};

// The bytes of one resource in English (United States), or none.
Bytes Resource(LPCSTR pszType, LPCSTR pszName)
{
    Bytes bytes;
    HRSRC hRes = FindResourceExA(Module(), pszType, pszName, LANG_EN_US);
    if (!hRes)
        return bytes;
    HGLOBAL hData = LoadResource(Module(), hRes);
    if (!hData)
        return bytes;
    bytes.p = static_cast<const uint8_t*>(LockResource(hData));
    bytes.cb = SizeofResource(Module(), hRes);
    return bytes;
}

// A resource type or name as text: "#5" for an ordinal, the name otherwise.
std::string Label(LPCSTR psz)
{
    if (IS_INTRESOURCE(psz))
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(psz));
    return psz;
}

// Every resource of the module: type, name and language, as labels.
struct Entry {
    std::string strType;
    std::string strName;
    WORD wLang;
};

struct ResourceWalk {
    std::vector<Entry> entries;
    std::string strType;
    std::string strName;
};

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD wLang, LONG_PTR lParam)
{
    auto* pWalk = reinterpret_cast<ResourceWalk*>(lParam);
    pWalk->entries.push_back({pWalk->strType, pWalk->strName, wLang});
    return TRUE;
}

BOOL CALLBACK CollectName(HMODULE hModule, LPCSTR pszType, LPSTR pszName, LONG_PTR lParam)
{
    reinterpret_cast<ResourceWalk*>(lParam)->strName = Label(pszName);
    EnumResourceLanguagesA(hModule, pszType, pszName, CollectLanguage, lParam);
    return TRUE;
}

BOOL CALLBACK CollectType(HMODULE hModule, LPSTR pszType, LONG_PTR lParam)
{
    reinterpret_cast<ResourceWalk*>(lParam)->strType = Label(pszType);
    EnumResourceNamesA(hModule, pszType, CollectName, lParam);
    return TRUE;
}

std::vector<Entry> AllResources()
{
    ResourceWalk walk;
    EnumResourceTypesA(Module(), CollectType, reinterpret_cast<LONG_PTR>(&walk));
    return walk.entries;
}

std::string Hex(uint32_t dw)
{
    char acHex[16];
    wsprintfA(acHex, "0x%08X", static_cast<unsigned>(dw));
    return acHex;
}

// UTF-16 text as printable ASCII; anything else shows as \uXXXX.
std::string Narrow(const std::u16string& str)
{
    std::string strOut;
    for (char16_t c : str) {
        if (c >= 0x20 && c < 0x7F) {
            strOut += static_cast<char>(c);
        } else {
            char acHex[8];
            wsprintfA(acHex, "\\u%04X", static_cast<unsigned>(c));
            strOut += acHex;
        }
    }
    return strOut;
}

// ---------------------------------------------------------------------------
// A bounds-checked reader of little-endian resource bytes.

class Reader {
public:
    explicit Reader(Bytes bytes) : bytes_(bytes) {}

    bool Ok() const { return ok_; }
    size_t Offset() const { return offset_; }
    size_t Size() const { return bytes_.cb; }

    uint16_t Word()
    {
        if (!Need(2))
            return 0;
        uint16_t w = static_cast<uint16_t>(bytes_.p[offset_] | bytes_.p[offset_ + 1] << 8);
        offset_ += 2;
        return w;
    }
    uint32_t Dword()
    {
        uint32_t lo = Word();
        return lo | static_cast<uint32_t>(Word()) << 16;
    }
    int16_t Short() { return static_cast<int16_t>(Word()); }

    // A zero-terminated UTF-16 string.
    std::u16string String()
    {
        std::u16string str;
        for (;;) {
            uint16_t c = Word();
            if (!ok_ || c == 0)
                return str;
            str += static_cast<char16_t>(c);
        }
    }
    // Exactly n UTF-16 units.
    std::u16string Units(size_t n)
    {
        std::u16string str;
        for (size_t i = 0; i < n && ok_; ++i)
            str += static_cast<char16_t>(Word());
        return str;
    }

    void AlignDword()
    {
        size_t aligned = (offset_ + 3) & ~size_t{3};
        if (aligned > bytes_.cb)
            aligned = bytes_.cb;  // the resource may end without its padding
        offset_ = aligned;
    }
    void Skip(size_t n)
    {
        if (Need(n))
            offset_ += n;
    }
    void Seek(size_t offset)
    {
        if (offset > bytes_.cb)
            ok_ = false;
        else
            offset_ = offset;
    }

private:
    bool Need(size_t n)
    {
        if (!ok_ || offset_ + n > bytes_.cb)
            ok_ = false;
        return ok_;
    }

    Bytes bytes_;
    size_t offset_ = 0;
    bool ok_ = true;
};

// The sz_Or_Ord field of a template: absent (0x0000), an ordinal (0xFFFF,
// then the number) or a string.
struct NameOrOrdinal {
    enum Kind { None, Ordinal, Text } kind = None;
    uint16_t wOrdinal = 0;
    std::u16string strText;
};

NameOrOrdinal ReadNameOrOrdinal(Reader& reader)
{
    NameOrOrdinal field;
    uint16_t wFirst = reader.Word();
    if (wFirst == 0x0000) {
        field.kind = NameOrOrdinal::None;
    } else if (wFirst == 0xFFFF) {
        field.kind = NameOrOrdinal::Ordinal;
        field.wOrdinal = reader.Word();
    } else {
        field.kind = NameOrOrdinal::Text;
        field.strText = static_cast<char16_t>(wFirst) + reader.String();
    }
    return field;
}

// ---------------------------------------------------------------------------
// The dialog template, parsed.

struct ParsedItem {
    uint32_t dwStyle = 0;
    uint32_t dwExStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t wId = 0;
    NameOrOrdinal windowClass;
    NameOrOrdinal title;
    uint16_t cbCreationData = 0;
};

struct ParsedDialog {
    bool bExtended = false;
    uint32_t dwStyle = 0;
    uint32_t dwExStyle = 0;
    uint16_t cItems = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal windowClass;
    std::u16string strTitle;
    uint16_t wPointSize = 0;
    std::u16string strFace;
    std::vector<ParsedItem> items;
    size_t cbParsed = 0;  // where the last item ended
    size_t cbResource = 0;
    bool bOk = false;
};

ParsedDialog ParseDialog(Bytes bytes)
{
    ParsedDialog dialog;
    Reader reader(bytes);
    dialog.cbResource = reader.Size();
    // DLGTEMPLATEEX begins with dlgVer 1 and signature 0xFFFF.
    if (reader.Size() >= 4 && bytes.p[0] == 0x01 && bytes.p[1] == 0x00 && bytes.p[2] == 0xFF &&
        bytes.p[3] == 0xFF) {
        dialog.bExtended = true;
        return dialog;
    }
    dialog.dwStyle = reader.Dword();
    dialog.dwExStyle = reader.Dword();
    dialog.cItems = reader.Word();
    dialog.x = reader.Short();
    dialog.y = reader.Short();
    dialog.cx = reader.Short();
    dialog.cy = reader.Short();
    dialog.menu = ReadNameOrOrdinal(reader);
    dialog.windowClass = ReadNameOrOrdinal(reader);
    dialog.strTitle = reader.String();
    if (dialog.dwStyle & DS_SETFONT) {
        dialog.wPointSize = reader.Word();
        dialog.strFace = reader.String();
    }
    for (uint16_t i = 0; i < dialog.cItems && reader.Ok(); ++i) {
        reader.AlignDword();
        ParsedItem item;
        item.dwStyle = reader.Dword();
        item.dwExStyle = reader.Dword();
        item.x = reader.Short();
        item.y = reader.Short();
        item.cx = reader.Short();
        item.cy = reader.Short();
        item.wId = reader.Word();
        item.windowClass = ReadNameOrOrdinal(reader);
        item.title = ReadNameOrOrdinal(reader);
        item.cbCreationData = reader.Word();
        reader.Skip(item.cbCreationData);
        if (reader.Ok())
            dialog.items.push_back(item);
    }
    dialog.cbParsed = reader.Offset();
    dialog.bOk = reader.Ok();
    return dialog;
}

const ParsedDialog& Dialog()
{
    static const ParsedDialog dialog = ParseDialog(Resource(RT_DIALOG, "VTNETCFGDLG"));
    return dialog;
}

// ---------------------------------------------------------------------------
// Module and inventory.

TEST(ResourceModule, LoadsAsImageResource)
{
    ASSERT_NE(Module(), nullptr) << "cannot load " << VTNETCFG_EXE << " (error " << GetLastError()
                                 << ")";
}

// Every resource is in English (United States), and the module holds exactly
// the template, the strings, the logo, the version and the manifest.
TEST(ResourceModule, HoldsExactlyItsResourcesAllInEnglishUS)
{
    ASSERT_NE(Module(), nullptr);
    std::set<std::pair<std::string, std::string>> names;
    for (const Entry& entry : AllResources()) {
        EXPECT_EQ(entry.wLang, LANG_EN_US) << entry.strType << " " << entry.strName;
        EXPECT_TRUE(names.insert({entry.strType, entry.strName}).second)
            << entry.strType << " " << entry.strName << " in more than one language";
    }
    const std::set<std::pair<std::string, std::string>> expected = {
        {Label(RT_DIALOG), "VTNETCFGDLG"},
        {Label(RT_STRING), "#13"},  // IDs 192 to 207: 201 to 207
        {Label(RT_STRING), "#14"},  // IDs 208 to 223: 208
        {Label(RT_BITMAP), "#101"},
        {Label(RT_VERSION), "#1"},
        {Label(RT_MANIFEST), "#1"},
    };
    EXPECT_EQ(names, expected);
}

// ---------------------------------------------------------------------------
// Dialog template.

TEST(DialogTemplate, IsNamedVtnetcfgDlgAndFoundByTheProgramsSpelling)
{
    ASSERT_NE(Module(), nullptr);
    std::vector<std::string> dialogNames;
    for (const Entry& entry : AllResources())
        if (entry.strType == Label(RT_DIALOG))
            dialogNames.push_back(entry.strName);
    EXPECT_EQ(dialogNames, std::vector<std::string>{"VTNETCFGDLG"});

    // The program asks by "VtnetcfgDlg"; names match without regard to case.
    HRSRC hAsked = FindResourceA(Module(), "VtnetcfgDlg", RT_DIALOG);
    HRSRC hAskedUs = FindResourceExA(Module(), RT_DIALOG, "VtnetcfgDlg", LANG_EN_US);
    HRSRC hStored = FindResourceExA(Module(), RT_DIALOG, "VTNETCFGDLG", LANG_EN_US);
    ASSERT_NE(hStored, nullptr);
    EXPECT_EQ(hAsked, hStored);
    EXPECT_EQ(hAskedUs, hStored);
}

TEST(DialogTemplate, HeaderIsTheUtilitysDialog)
{
    const ParsedDialog& dialog = Dialog();
    ASSERT_NE(dialog.cbResource, 0u) << "no dialog VTNETCFGDLG in English (United States)";
    ASSERT_FALSE(dialog.bExtended) << "stored as DLGTEMPLATEEX, not DLGTEMPLATE";
    ASSERT_TRUE(dialog.bOk) << "template ends early";
    EXPECT_EQ(Hex(dialog.dwStyle), "0x90C800C0");
    EXPECT_EQ(dialog.dwStyle, static_cast<uint32_t>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU |
                                                    DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(dialog.dwExStyle, 0u);
    EXPECT_EQ(dialog.cItems, 27);
    EXPECT_EQ(dialog.x, 50);
    EXPECT_EQ(dialog.y, 50);
    EXPECT_EQ(dialog.cx, 200);
    EXPECT_EQ(dialog.cy, 200);
    EXPECT_EQ(dialog.menu.kind, NameOrOrdinal::None) << "the dialog has a menu";
    EXPECT_EQ(dialog.windowClass.kind, NameOrOrdinal::None) << "not the system's dialog class";
    EXPECT_EQ(Narrow(dialog.strTitle), "Vantrel IP Configuration Utility");
    EXPECT_EQ(dialog.wPointSize, 10);
    EXPECT_EQ(Narrow(dialog.strFace), "MS Shell Dlg");
}

TEST(DialogTemplate, HoldsExactly27ItemsAndNothingAfterThem)
{
    const ParsedDialog& dialog = Dialog();
    ASSERT_TRUE(dialog.bOk);
    EXPECT_EQ(dialog.items.size(), 27u);
    // Past the last item there is at most the padding to a DWORD boundary.
    EXPECT_LE(dialog.cbParsed, dialog.cbResource);
    EXPECT_LT(dialog.cbResource - dialog.cbParsed, 4u);
    for (size_t i = dialog.cbParsed; i < dialog.cbResource; ++i)
        EXPECT_EQ(Resource(RT_DIALOG, "VTNETCFGDLG").p[i], 0) << "byte " << i;
}

// One of the 27 items of the template.
struct ItemRow {
    int nRow;
    uint16_t wId;
    uint16_t wClassAtom;
    const char* pszText;
    uint32_t dwStyle;
    int16_t x, y, cx, cy;
};

// The 27 items, in template order.
constexpr uint32_t STATIC_LEFT = 0x50020000;
constexpr uint32_t STATIC_RIGHT = 0x50020002;
constexpr uint32_t EDIT_FIELD = 0x50810002;
constexpr uint32_t EDIT_SCROLLING = 0x50810082;  // the node name: 16 wide letters must fit
constexpr uint32_t EDIT_READONLY = 0x50810802;
constexpr uint32_t PUSH_BUTTON = 0x50010000;

const ItemRow kItems[] = {
    {1, 65535, ATOM_STATIC, "Vantrel VTR4150", STATIC_LEFT, 100, 10, 80, 10},
    {2, 65535, ATOM_STATIC, "IP Configuration Parameters", STATIC_LEFT, 83, 25, 120, 10},
    {3, 65535, ATOM_STATIC, "Network Adapter Number:", STATIC_LEFT, 15, 55, 80, 10},
    {4, 108, ATOM_EDIT, "", EDIT_READONLY, 95, 55, 10, 10},
    {5, 109, ATOM_BUTTON, "Next Adapter", PUSH_BUTTON, 127, 52, 50, 15},
    {6, 65535, ATOM_STATIC, "Range", STATIC_LEFT, 120, 80, 60, 10},
    {7, 65535, ATOM_STATIC, "Default", STATIC_RIGHT, 162, 80, 22, 10},
    {8, 65535, ATOM_STATIC, "MTU Size:", STATIC_LEFT, 15, 95, 80, 10},
    {9, 104, ATOM_EDIT, "", EDIT_FIELD, 76, 95, 35, 10},
    {10, 65535, ATOM_STATIC, "140 - 65280", STATIC_LEFT, 120, 95, 60, 10},
    {11, 65535, ATOM_STATIC, "8192", STATIC_RIGHT, 162, 95, 22, 10},
    {12, 65535, ATOM_STATIC, "Buffer Count:", STATIC_LEFT, 15, 110, 80, 10},
    {13, 105, ATOM_EDIT, "", EDIT_FIELD, 76, 110, 35, 10},
    {14, 65535, ATOM_STATIC, "8 - 128", STATIC_LEFT, 120, 110, 60, 10},
    {15, 65535, ATOM_STATIC, "32", STATIC_RIGHT, 162, 110, 22, 10},
    {16, 65535, ATOM_STATIC, "Buffer Size:", STATIC_LEFT, 15, 125, 80, 10},
    {17, 106, ATOM_EDIT, "", EDIT_FIELD, 76, 125, 35, 10},
    {18, 65535, ATOM_STATIC, "512 - 65536", STATIC_LEFT, 120, 125, 60, 10},
    {19, 65535, ATOM_STATIC, "4096", STATIC_RIGHT, 162, 125, 22, 10},
    {20, 65535, ATOM_STATIC, "Header Split Size:", STATIC_LEFT, 15, 140, 80, 10},
    {21, 107, ATOM_EDIT, "", EDIT_FIELD, 76, 140, 35, 10},
    {22, 65535, ATOM_STATIC, "< Buffer Size", STATIC_LEFT, 120, 140, 65, 10},
    {23, 65535, ATOM_STATIC, "0", STATIC_RIGHT, 162, 140, 22, 10},
    {24, 65535, ATOM_STATIC, "Adapter Node Name:", STATIC_LEFT, 15, 155, 80, 10},
    {25, 110, ATOM_EDIT, "", EDIT_SCROLLING, 85, 155, 70, 10},
    {26, 102, ATOM_BUTTON, "OK", PUSH_BUTTON, 90, 180, 50, 15},
    {27, 103, ATOM_BUTTON, "Cancel", PUSH_BUTTON, 145, 180, 50, 15},
};
static_assert(sizeof kItems / sizeof kItems[0] == 27);

// How gtest shows a row: as a row of the item table.
void PrintTo(const ItemRow& row, std::ostream* pOut)
{
    *pOut << "#" << row.nRow << " id " << row.wId << " class " << Hex(row.wClassAtom) << " \""
          << row.pszText << "\" " << Hex(row.dwStyle) << " " << row.x << "," << row.y << " " << row.cx
          << "x" << row.cy;
}

class DialogItem : public ::testing::TestWithParam<ItemRow> {};

TEST_P(DialogItem, MatchesItsRow)
{
    const ItemRow& row = GetParam();
    const ParsedDialog& dialog = Dialog();
    ASSERT_TRUE(dialog.bOk);
    ASSERT_GE(dialog.items.size(), static_cast<size_t>(row.nRow)) << "the template has too few items";
    // A failure names its row through PrintTo. No SCOPED_TRACE: under MinGW it
    // makes GoogleTest start a watcher thread, and 32-bit Wine can crash when a
    // process this short exits while that thread is still starting.
    const ParsedItem& item = dialog.items[row.nRow - 1];

    EXPECT_EQ(item.wId, row.wId);
    ASSERT_EQ(item.windowClass.kind, NameOrOrdinal::Ordinal)
        << "class stored by name \"" << Narrow(item.windowClass.strText) << "\", not as an atom";
    EXPECT_EQ(Hex(item.windowClass.wOrdinal), Hex(row.wClassAtom)) << "class atom";
    ASSERT_NE(item.title.kind, NameOrOrdinal::Ordinal) << "text stored as an ordinal";
    EXPECT_EQ(Narrow(item.title.strText), row.pszText);
    EXPECT_EQ(Hex(item.dwStyle), Hex(row.dwStyle)) << "style";
    EXPECT_EQ(item.dwExStyle, 0u);
    EXPECT_EQ(item.x, row.x);
    EXPECT_EQ(item.y, row.y);
    EXPECT_EQ(item.cx, row.cx);
    EXPECT_EQ(item.cy, row.cy);
    EXPECT_EQ(item.cbCreationData, 0) << "the item has creation data";
}

INSTANTIATE_TEST_SUITE_P(Template, DialogItem, ::testing::ValuesIn(kItems),
                         [](const ::testing::TestParamInfo<ItemRow>& info) {
                             char acName[16];
                             wsprintfA(acName, "Item%02d", info.param.nRow);
                             return std::string(acName);
                         });

// The six item styles are exactly these flag combinations.
TEST(DialogTemplate, ItemStylesAreTheirFlags)
{
    EXPECT_EQ(STATIC_LEFT, static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT));
    EXPECT_EQ(STATIC_RIGHT, static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_RIGHT));
    EXPECT_EQ(EDIT_FIELD, static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_RIGHT));
    EXPECT_EQ(EDIT_SCROLLING, static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP |
                                                    ES_RIGHT | ES_AUTOHSCROLL));
    EXPECT_EQ(EDIT_READONLY, static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP |
                                                   ES_RIGHT | ES_READONLY));
    EXPECT_EQ(PUSH_BUTTON, static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON));
}

// The Tab key visits the tab stops in template order.
TEST(DialogTemplate, TabStopsInTemplateOrder)
{
    const ParsedDialog& dialog = Dialog();
    ASSERT_TRUE(dialog.bOk);
    std::vector<int> tabStops;
    for (const ParsedItem& item : dialog.items)
        if (item.dwStyle & WS_TABSTOP)
            tabStops.push_back(item.wId);
    EXPECT_EQ(tabStops, (std::vector<int>{108, 109, 104, 105, 106, 107, 110, 102, 103}));
}

// ---------------------------------------------------------------------------
// String table.

// The message texts, exactly.
const std::pair<int, const char*> kStrings[] = {
    {201, "Error: unable to open key, RegOpenKey: %d, Line: %d"},
    {202, "Error: unable to set registry parameter"},
    {203, "MTU Size parameter out of range"},
    {204, "Buffer Count parameter out of range"},
    {205, "Buffer Size parameter out of range"},
    {206, "Header Split Size out of range (must be at least 24 and < Buffer Size)"},
    {207, "Must select larger Buffer Size for specified MTU Size"},
    {208, "Adapter Node Name must be 16 characters or NULL"},
};

// Every non-empty entry of every RT_STRING block, by string identifier. A
// block n holds identifiers 16(n-1) to 16(n-1)+15, each a length-prefixed
// UTF-16 text; length 0 means no entry.
std::vector<std::pair<int, std::string>> AllStrings(std::string* pstrError)
{
    std::vector<std::pair<int, std::string>> strings;
    for (const Entry& entry : AllResources()) {
        if (entry.strType != Label(RT_STRING))
            continue;
        int nBlock = std::stoi(entry.strName.substr(1));
        Bytes bytes = Resource(RT_STRING, MAKEINTRESOURCEA(nBlock));
        Reader reader(bytes);
        for (int i = 0; i < 16; ++i) {
            uint16_t cch = reader.Word();
            std::u16string str = reader.Units(cch);
            if (!reader.Ok()) {
                *pstrError += "block " + std::to_string(nBlock) + " ends early; ";
                break;
            }
            if (cch != 0)
                strings.push_back({(nBlock - 1) * 16 + i, Narrow(str)});
        }
        if (reader.Ok() && reader.Offset() != reader.Size())
            *pstrError += "block " + std::to_string(nBlock) + " has trailing bytes; ";
    }
    return strings;
}

TEST(StringTable, HoldsExactly201To208WithTheirTexts)
{
    ASSERT_NE(Module(), nullptr);
    std::string strError;
    std::vector<std::pair<int, std::string>> actual = AllStrings(&strError);
    EXPECT_EQ(strError, "");
    std::vector<std::pair<int, std::string>> expected;
    for (const auto& [id, psz] : kStrings)
        expected.push_back({id, psz});
    EXPECT_EQ(actual, expected);
}

// What LoadStringA gives the program for each entry.
TEST(StringTable, LoadStringReturnsEachText)
{
    ASSERT_NE(Module(), nullptr);
    for (const auto& [id, psz] : kStrings) {
        char acBuffer[128];
        int cch = LoadStringA(Module(), id, acBuffer, sizeof acBuffer);
        EXPECT_EQ(cch, static_cast<int>(std::strlen(psz))) << id;
        EXPECT_STREQ(acBuffer, psz) << id;
    }
}

// ---------------------------------------------------------------------------
// Logo bitmap 101.

TEST(LogoBitmap, HeaderIsThe8BitLogoFormat)
{
    Bytes bytes = Resource(RT_BITMAP, MAKEINTRESOURCEA(101));
    ASSERT_NE(bytes.p, nullptr) << "no bitmap 101 in English (United States)";
    EXPECT_EQ(bytes.cb, 10920u);
    ASSERT_GE(bytes.cb, sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes.p, sizeof header);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 125);
    EXPECT_EQ(header.biHeight, 77);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 8);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(header.biSizeImage, 9856u);
    EXPECT_EQ(header.biXPelsPerMeter, 0);
    EXPECT_EQ(header.biYPelsPerMeter, 0);
    EXPECT_EQ(header.biClrUsed, 256u);
    EXPECT_EQ(header.biClrImportant, 256u);
    // Header, 256 four-byte colours, 77 rows of 128 bytes.
    EXPECT_EQ(40u + 256u * 4u + 77u * 128u, 10920u);
}

// ---------------------------------------------------------------------------
// Version resource 1.

// One node of a VS_VERSIONINFO tree: wLength, wValueLength, wType, key,
// padding, value, padding, children.
struct VersionNode {
    std::string strKey;
    uint16_t wType = 0;
    size_t offValue = 0;
    size_t cbValue = 0;
    std::u16string strValue;  // for text values (wType 1)
    std::vector<VersionNode> children;
};

bool ParseVersionNode(Reader& reader, size_t offEnd, VersionNode* pNode)
{
    reader.AlignDword();
    size_t offStart = reader.Offset();
    uint16_t cbLength = reader.Word();
    uint16_t wValueLength = reader.Word();
    pNode->wType = reader.Word();
    pNode->strKey = Narrow(reader.String());
    if (!reader.Ok() || cbLength < 6 || offStart + cbLength > offEnd)
        return false;
    size_t offNodeEnd = offStart + cbLength;
    reader.AlignDword();
    pNode->offValue = reader.Offset();
    if (pNode->wType == 1) {
        // Text: wValueLength counts UTF-16 units, the terminator included.
        pNode->cbValue = wValueLength * 2u;
        pNode->strValue = reader.Units(wValueLength);
        while (!pNode->strValue.empty() && pNode->strValue.back() == 0)
            pNode->strValue.pop_back();
    } else {
        pNode->cbValue = wValueLength;
        reader.Skip(wValueLength);
    }
    if (!reader.Ok() || reader.Offset() > offNodeEnd)
        return false;
    for (;;) {
        reader.AlignDword();
        if (reader.Offset() >= offNodeEnd)
            break;
        VersionNode child;
        if (!ParseVersionNode(reader, offNodeEnd, &child))
            return false;
        pNode->children.push_back(std::move(child));
    }
    reader.Seek(offNodeEnd);
    return reader.Ok();
}

const VersionNode* Child(const VersionNode& node, const std::string& strKey)
{
    for (const VersionNode& child : node.children)
        if (child.strKey == strKey)
            return &child;
    return nullptr;
}

TEST(VersionResource, FileDescriptionAndProductNameAreTheTitle)
{
    Bytes bytes = Resource(RT_VERSION, MAKEINTRESOURCEA(1));
    ASSERT_NE(bytes.p, nullptr) << "no version resource 1 in English (United States)";
    Reader reader(bytes);
    VersionNode root;
    ASSERT_TRUE(ParseVersionNode(reader, bytes.cb, &root)) << "malformed VS_VERSIONINFO";
    EXPECT_EQ(root.strKey, "VS_VERSION_INFO");
    ASSERT_EQ(root.cbValue, sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, bytes.p + root.offValue, sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    // The build's project version, major.minor.patch, as file and product version.
    char acVersion[40];
    std::snprintf(acVersion, sizeof acVersion, "%u.%u.%u", HIWORD(fixed.dwFileVersionMS),
                  LOWORD(fixed.dwFileVersionMS), HIWORD(fixed.dwFileVersionLS));
    EXPECT_EQ(std::string(acVersion), VTNETCFG_PROJECT_VERSION);
    EXPECT_EQ(fixed.dwProductVersionMS, fixed.dwFileVersionMS);
    EXPECT_EQ(fixed.dwProductVersionLS, fixed.dwFileVersionLS);

    const VersionNode* pStringFileInfo = Child(root, "StringFileInfo");
    ASSERT_NE(pStringFileInfo, nullptr);
    // English (United States), Unicode.
    const VersionNode* pTable = Child(*pStringFileInfo, "040904B0");
    ASSERT_NE(pTable, nullptr) << "no string table 040904B0";
    for (const char* pszKey : {"FileDescription", "ProductName"}) {
        const VersionNode* pValue = Child(*pTable, pszKey);
        ASSERT_NE(pValue, nullptr) << pszKey;
        EXPECT_EQ(pValue->wType, 1) << pszKey;
        EXPECT_EQ(Narrow(pValue->strValue), "Vantrel IP Configuration Utility") << pszKey;
    }
    for (const char* pszKey : {"FileVersion", "ProductVersion"}) {
        const VersionNode* pValue = Child(*pTable, pszKey);
        ASSERT_NE(pValue, nullptr) << pszKey;
        EXPECT_EQ(Narrow(pValue->strValue), std::string(VTNETCFG_PROJECT_VERSION) + ".0") << pszKey;
    }

    const VersionNode* pVarFileInfo = Child(root, "VarFileInfo");
    ASSERT_NE(pVarFileInfo, nullptr);
    const VersionNode* pTranslation = Child(*pVarFileInfo, "Translation");
    ASSERT_NE(pTranslation, nullptr);
    ASSERT_EQ(pTranslation->cbValue, 4u);
    const uint8_t* p = bytes.p + pTranslation->offValue;
    EXPECT_EQ(p[0] | p[1] << 8, 0x0409);
    EXPECT_EQ(p[2] | p[3] << 8, 1200);
}

// ---------------------------------------------------------------------------
// Manifest.

TEST(Manifest, AsksForAdministratorAndNamesSupportedSystems)
{
    Bytes bytes = Resource(RT_MANIFEST, MAKEINTRESOURCEA(1));
    ASSERT_NE(bytes.p, nullptr) << "no RT_MANIFEST 1 in English (United States)";
    const std::string strManifest(reinterpret_cast<const char*>(bytes.p), bytes.cb);
    EXPECT_EQ(strManifest.rfind("<?xml", 0), 0u) << "does not begin with an XML declaration";
    EXPECT_NE(strManifest.find("<requestedExecutionLevel level=\"requireAdministrator\""),
              std::string::npos);
    EXPECT_NE(strManifest.find("uiAccess=\"false\""), std::string::npos);
    EXPECT_NE(strManifest.find("<supportedOS Id="), std::string::npos);
    // Windows 10 and 11.
    EXPECT_NE(strManifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
              std::string::npos);
    EXPECT_NE(strManifest.find("</assembly>"), std::string::npos);
}

}  // namespace
