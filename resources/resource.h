/* Identifiers shared by vtnetcfg.rc and the code. Plain #defines only: the
   resource compiler reads this file too. */
#ifndef VTNETCFG_RESOURCE_H
#define VTNETCFG_RESOURCE_H

#define IDB_LOGO 101

#define IDC_OK 102
#define IDC_CANCEL 103
#define IDC_MTU_SIZE 104
#define IDC_BUFFER_COUNT 105
#define IDC_BUFFER_SIZE 106
#define IDC_HEADER_SPLIT_SIZE 107
#define IDC_ADAPTER_NUMBER 108
#define IDC_NEXT_ADAPTER 109
#define IDC_ADAPTER_NODE_NAME 110

#define IDS_OPEN_KEY_ERROR 201
#define IDS_SET_PARAMETER_ERROR 202
#define IDS_MTU_SIZE_RANGE 203
#define IDS_BUFFER_COUNT_RANGE 204
#define IDS_BUFFER_SIZE_RANGE 205
#define IDS_HEADER_SPLIT_SIZE_RANGE 206
#define IDS_MTU_BUFFER_SIZE 207
#define IDS_ADAPTER_NODE_NAME 208

/* The checks' messages: the dialog's string table and the console tool both
   show these. */
#define IDS_MTU_SIZE_RANGE_TEXT "MTU Size parameter out of range"
#define IDS_BUFFER_COUNT_RANGE_TEXT "Buffer Count parameter out of range"
#define IDS_BUFFER_SIZE_RANGE_TEXT "Buffer Size parameter out of range"
#define IDS_HEADER_SPLIT_SIZE_RANGE_TEXT \
    "Header Split Size out of range (must be at least 24 and < Buffer Size)"
#define IDS_MTU_BUFFER_SIZE_TEXT "Must select larger Buffer Size for specified MTU Size"
#define IDS_ADAPTER_NODE_NAME_TEXT "Adapter Node Name must be 16 characters or NULL"

/* The static texts of the template have no identifier of their own. */
#define IDC_STATIC_TEXT 65535

#endif
