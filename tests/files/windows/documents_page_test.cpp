// SPDX-License-Identifier: GPL-2.0-or-later
// Which refused pages go to the user's Documents folder, and where there: the root of drive C
// after the system resolved the name, nothing of that name there, access denied, and a
// Documents folder to go to.
#include "console/files/windows/documents_page.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using console::Text;

const std::wstring documents = L"C:\\Users\\Ann\\Documents";

TEST(DocumentsPage, OnlyAFreeNameInTheRootRefusedForAccessGoesToDocuments) {
    struct Row {
        const char* what;
        Text full_path;  // As GetFullPathNameA gives it.
        bool name_taken;
        unsigned long error_code;
        std::optional<std::wstring> documents;
        std::optional<std::wstring> page;  // None: the root's error stands.
    };
    const std::vector<Row> rows = {
        {"the root refuses a new page", "c:\\Ann.html", false, ERROR_ACCESS_DENIED, documents,
         L"C:\\Users\\Ann\\Documents\\Ann.html"},
        {"the drive in capitals", "C:\\Ann O'Lee.html", false, ERROR_ACCESS_DENIED, documents,
         L"C:\\Users\\Ann\\Documents\\Ann O'Lee.html"},
        {"an empty name", "c:\\.html", false, ERROR_ACCESS_DENIED, documents,
         L"C:\\Users\\Ann\\Documents\\.html"},
        {"a letter of the code page", "c:\\M\xFCller.html", false, ERROR_ACCESS_DENIED, documents,
         L"C:\\Users\\Ann\\Documents\\M\u00FCller.html"},
        {"Documents named with a final backslash", "c:\\Ann.html", false, ERROR_ACCESS_DENIED,
         L"D:\\", L"D:\\Ann.html"},
        {"a page in a folder", "c:\\site\\Ann.html", false, ERROR_ACCESS_DENIED, documents,
         std::nullopt},
        {"a folder's name only", "c:\\site\\", false, ERROR_ACCESS_DENIED, documents, std::nullopt},
        {"another drive's root", "d:\\Ann.html", false, ERROR_ACCESS_DENIED, documents,
         std::nullopt},
        {"a device", "\\\\.\\nul", false, ERROR_ACCESS_DENIED, documents, std::nullopt},
        {"the root itself", "c:\\", false, ERROR_ACCESS_DENIED, documents, std::nullopt},
        {"a read-only page or a folder of that name", "c:\\Ann.html", true, ERROR_ACCESS_DENIED,
         documents, std::nullopt},
        {"a page another program holds", "c:\\Ann.html", true, ERROR_SHARING_VIOLATION, documents,
         std::nullopt},
        {"a write-protected medium", "c:\\Ann.html", false, ERROR_WRITE_PROTECT, documents,
         std::nullopt},
        {"a drive that is not ready", "c:\\Ann.html", false, ERROR_NOT_READY, documents,
         std::nullopt},
        {"no Documents folder", "c:\\Ann.html", false, ERROR_ACCESS_DENIED, std::nullopt,
         std::nullopt},
        {"an empty Documents path", "c:\\Ann.html", false, ERROR_ACCESS_DENIED, L"", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(
            console::documents_page(row.full_path, row.name_taken, row.error_code, row.documents),
            row.page);
    }
}

TEST(DocumentsPage, TheRootsFileNameIsWhatFollowsTheDriveAlone) {
    const std::vector<std::pair<Text, std::optional<Text>>> rows = {
        {"c:\\Ann.html", "Ann.html"},
        {"C:\\a.b.html", "a.b.html"},
        {"c:\\.html", ".html"},
        {"c:\\a\\b.html", std::nullopt},
        {"c:Ann.html", std::nullopt},
        {"", std::nullopt},
        {"\\\\server\\share\\Ann.html", std::nullopt},
    };
    for (const auto& [full_path, file] : rows)
        EXPECT_EQ(console::file_in_root_of_c(full_path), file) << full_path;
}

TEST(DocumentsPage, ALetterTheCodePageLacksShowsAsAQuestionMark) {
    // Given the system's code page (Windows-1252 in the test prefix)
    ASSERT_EQ(GetACP(), 1252u);

    // When Documents paths are shown as the screen shows them
    // Then each character is its code page byte, with "?" for one the code page has none for,
    // and no letter stands in for another that resembles it
    EXPECT_EQ(console::ansi_text(L"C:\\Users\\M\u00FCller\\Documents"),
              "C:\\Users\\M\xFCller\\Documents");
    EXPECT_EQ(console::ansi_text(L"C:\\Users\\\u0158eh\u00E1\u010Dek\\Documents"),
              "C:\\Users\\?eh\xE1?ek\\Documents");
    EXPECT_EQ(console::ansi_text(L"C:\\Users\\\u674E\\Documents"), "C:\\Users\\?\\Documents");
    EXPECT_EQ(console::ansi_text(L""), "");
}

}  // namespace
