#include "console/platform/console_text.h"

#include <cstring>

void ConsoleText::Start(TextEncoding encoding, const char* pch, std::size_t nBytes, uint32_t lAnsiCodePage,
                        LeadByteTest isLeadByte)
{
    m_pch = pch;
    m_nLeft = nBytes;
    m_lCodePage = encoding == TextEncoding::Utf8 ? UTF8_CODE_PAGE : lAnsiCodePage;
    m_isLeadByte = isLeadByte;
}

std::size_t CharacterBytes(unsigned char b, uint32_t lCodePage, LeadByteTest isLeadByte)
{
    if (lCodePage != UTF8_CODE_PAGE)
        return isLeadByte(b) ? 2 : 1;
    // A continuation byte or a byte UTF-8 never has stands alone, and fails
    // to convert.
    return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : 1;
}

std::size_t ConsoleText::Take(char* pchRun, std::size_t nBytes)
{
    const std::size_t nTaken = nBytes < m_nLeft ? nBytes : m_nLeft;
    std::memcpy(pchRun, m_pch, nTaken);
    m_pch += nTaken;
    m_nLeft -= nTaken;
    return nTaken;
}

bool ConsoleText::Next(char (&acRun)[CONSOLE_RUN_SIZE], std::size_t* pnBytes, uint32_t* plCodePage)
{
    std::size_t nRun = 0;
    *plCodePage = m_lCodePage;
    if (m_nPending != 0) {
        std::memcpy(acRun, m_achPending, m_nPending);
        nRun = m_nPending;
        m_nPending = 0;
        // Text of another code page does not finish it: it goes on as it
        // is, the write's bytes after it in a run of their own.
        if (m_lPendingCodePage != m_lCodePage) {
            *plCodePage = m_lPendingCodePage;
            *pnBytes = nRun;
            return true;
        }
        // The rest of the character, whatever its bytes would be on their
        // own: a trail byte of 932 may also be a lead byte.
        const std::size_t nLength = CharacterBytes(static_cast<unsigned char>(acRun[0]), m_lCodePage, m_isLeadByte);
        nRun += Take(acRun + nRun, nLength - nRun);
        if (nRun < nLength) {
            std::memcpy(m_achPending, acRun, nRun);
            m_nPending = nRun;
            m_lPendingCodePage = m_lCodePage;
            return false;
        }
    }
    while (m_nLeft > 0) {
        const std::size_t nLength = CharacterBytes(static_cast<unsigned char>(*m_pch), m_lCodePage, m_isLeadByte);
        if (nLength > m_nLeft) {
            m_nPending = Take(m_achPending, m_nLeft);
            m_lPendingCodePage = m_lCodePage;
            break;
        }
        if (nRun + nLength > sizeof acRun)
            break;
        nRun += Take(acRun + nRun, nLength);
    }
    *pnBytes = nRun;
    return nRun != 0;
}
