#include "tests/fakes/recording_dialog.h"

#include <algorithm>
#include <cstring>

#include "resources/resource.h"

void RecordingDialog::SetFieldText(int nFieldId, const char* pszText)
{
    fields[nFieldId] = pszText;
    if (nFieldId == IDC_ADAPTER_NUMBER)
        adapterTexts.emplace_back(pszText);
}

uint32_t RecordingDialog::GetFieldText(int nFieldId, TextBuffer& acBuffer)
{
    ++nFieldReads;
    const std::string strText = Field(nFieldId);
    const std::size_t nCopied = std::min(strText.size(), sizeof acBuffer - 1);
    std::memcpy(acBuffer, strText.data(), nCopied);
    acBuffer[nCopied] = '\0';
    return static_cast<uint32_t>(nCopied);
}

void RecordingDialog::ReportFormatted(int nStringId, uint32_t lReturnCode, int nLine)
{
    reports.push_back(Report{nStringId, true, lReturnCode, nLine});
}

void RecordingDialog::ReportPlain(int nStringId)
{
    reports.push_back(Report{nStringId, false, 0, 0});
}

std::string RecordingDialog::Field(int nFieldId) const
{
    const auto field = fields.find(nFieldId);
    return field == fields.end() ? std::string() : field->second;
}
