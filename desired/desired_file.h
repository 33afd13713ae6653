#ifndef VTNETCFG_DESIRED_DESIRED_FILE_H
#define VTNETCFG_DESIRED_DESIRED_FILE_H

#include <cstddef>
#include <cstdint>

#include "params/parameter_table.h"

// The largest desired-state file, in bytes of its UTF-8 text.
constexpr std::size_t DESIRED_FILE_MAX_BYTES = 1048576;

// The byte-order mark a UTF-8 file may start with.
constexpr char UTF8_MARK[] = "\xEF\xBB\xBF";
constexpr std::size_t UTF8_MARK_BYTES = sizeof UTF8_MARK - 1;

// Adapters 1 to 9, each at most once.
constexpr std::size_t DESIRED_ADAPTER_MAX = 9;
constexpr bool IsDesiredAdapter(char cAdapter)
{
    return cAdapter >= '1' && cAdapter <= '9';
}

// Adapter n + 1: '1' for 0 up to '9' for 8.
constexpr char DesiredAdapterAt(std::size_t n)
{
    return static_cast<char>('1' + n);
}

// The adapter "*" of a file: every adapter the machine has, as list shows
// them. An entry for one adapter wins over it for the values that entry
// gives. A file names it at most once, so it holds at most one entry more
// than there are adapters.
constexpr char EVERY_ADAPTER = '*';
constexpr std::size_t DESIRED_ENTRY_MAX = DESIRED_ADAPTER_MAX + 1;

// What one adapter should hold: the values the file gives, no others.
struct DesiredAdapter {
    char cAdapter;                                // '1' to '9', or EVERY_ADAPTER in a file
    bool abGiven[PARAMETER_COUNT];                // numbered as ParameterValueName
    uint32_t alNumbers[NUMERIC_PARAMETER_COUNT];  // 0 where not given
    // The node name's UTF-8 bytes, decoded in place: they point into the
    // parsed text, which must outlive the model. Any length; a \u0000 in the
    // file sets bNodeNameHasNul, since no registry string can hold a NUL.
    const char* pchNodeName;
    std::size_t nNodeNameBytes;
    bool bNodeNameHasNul;
};

// The whole file, its entries in file order.
struct DesiredFile {
    std::size_t nAdapters;
    DesiredAdapter adapters[DESIRED_ENTRY_MAX];
};

// Room for the longest message and its terminator.
constexpr std::size_t FILE_ERROR_TEXT_SIZE = 256;

// Why a file was refused. acText is the whole message, as in
// "line 3, column 18 (adapters[0].MTUSize): expected an integer from 0 to
// 4294967295, found 1.5"; the path is left out where the root object is at
// fault. Lines end at LF; columns count bytes from the line's start, 1-based,
// a byte-order mark not included. A file refused for its size has no place:
// nLine and nColumn are 0 and the text starts at "expected".
struct FileError {
    std::size_t nLine;
    std::size_t nColumn;
    char acText[FILE_ERROR_TEXT_SIZE];
};

// Parses the nBytes of UTF-8 JSON at pchText, decoding strings in place, so
// the text changes. *pFile is complete only on success; on failure *pError
// says why.
bool ParseDesiredFile(char* pchText, std::size_t nBytes, DesiredFile* pFile, FileError* pError);

// The same for one adapter object at the root, such as {"adapter": "2",
// "MTUSize": 9000}: on success *pFile holds that one adapter, never "*",
// which names no instance. Paths in messages name the member alone. The
// members a configuration engine adds to an instance (_inDesiredState,
// _restartRequired, _metadata, _name, _securityContext) are passed over,
// whatever they hold.
bool ParseDesiredInstance(char* pchText, std::size_t nBytes, DesiredFile* pFile, FileError* pError);

// A whole file handed over by a configuration engine as one instance: as
// ParseDesiredFile, the engine's members passed over at the root and in
// each adapter.
bool ParseDesiredDocumentInstance(char* pchText, std::size_t nBytes, DesiredFile* pFile, FileError* pError);

#endif
