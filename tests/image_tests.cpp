// Facts of the shipped huecode.exe read from its PE headers: what Windows needs to load it alone.
#include <gtest/gtest.h>

#include <windows.h>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "windows_path.h"

namespace {

#ifdef _WIN64
typedef IMAGE_NT_HEADERS64 NtHeaders;
const WORD EXPECTED_MACHINE = IMAGE_FILE_MACHINE_AMD64;
const WORD EXPECTED_MAGIC = IMAGE_NT_OPTIONAL_HDR64_MAGIC;
// The measured size and one more block of the file alignment, 512 bytes.
const size_t SIZE_LIMIT = 7168 + 512;
const WORD EXPECTED_DLL_CHARACTERISTICS =
    IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE | IMAGE_DLLCHARACTERISTICS_NX_COMPAT |
    IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA;
#else
typedef IMAGE_NT_HEADERS32 NtHeaders;
const WORD EXPECTED_MACHINE = IMAGE_FILE_MACHINE_I386;
const WORD EXPECTED_MAGIC = IMAGE_NT_OPTIONAL_HDR32_MAGIC;
const size_t SIZE_LIMIT = 6144 + 512;
const WORD EXPECTED_DLL_CHARACTERISTICS =
    IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE | IMAGE_DLLCHARACTERISTICS_NX_COMPAT;
#endif

class ShippedImage : public testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream file(WindowsPath(HUECODE_TESTED_EXE).c_str(), std::ios::binary);
        ASSERT_TRUE(file) << HUECODE_TESTED_EXE;
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), sizeof(IMAGE_DOS_HEADER));
        const IMAGE_DOS_HEADER *dos = At<IMAGE_DOS_HEADER>(0);
        ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
        nt = At<NtHeaders>(static_cast<size_t>(dos->e_lfanew));
        ASSERT_NE(nt, nullptr);
        ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
        sections = At<IMAGE_SECTION_HEADER>(static_cast<size_t>(dos->e_lfanew) + offsetof(NtHeaders, OptionalHeader) +
                                            nt->FileHeader.SizeOfOptionalHeader);
        ASSERT_NE(sections, nullptr);
    }

    template <typename T> const T *At(size_t offset) const
    {
        return offset <= bytes.size() && sizeof(T) <= bytes.size() - offset
                   ? reinterpret_cast<const T *>(bytes.data() + offset)
                   : nullptr;
    }

    static const size_t NO_OFFSET = static_cast<size_t>(-1);

    // Where in the file an address of the loaded image lies, or NO_OFFSET if in no section.
    size_t FileOffset(DWORD rva) const
    {
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
            const IMAGE_SECTION_HEADER &s = sections[i];
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + std::max(s.Misc.VirtualSize, s.SizeOfRawData))
                return rva - s.VirtualAddress + s.PointerToRawData;
        }
        return NO_OFFSET;
    }

    // The zero-terminated text at a file offset, if it lies whole within the file.
    bool TextAt(size_t offset, std::string &text) const
    {
        if (offset >= bytes.size())
            return false;
        const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end(), '\0');
        if (end == bytes.end())
            return false;
        text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset), end);
        return true;
    }

    const IMAGE_DATA_DIRECTORY &Directory(int entry) const { return nt->OptionalHeader.DataDirectory[entry]; }

    std::vector<std::string> ImportedDlls() const
    {
        std::vector<std::string> names;
        size_t offset = FileOffset(Directory(IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress);
        while (const IMAGE_IMPORT_DESCRIPTOR *import = At<IMAGE_IMPORT_DESCRIPTOR>(offset)) {
            if (import->Name == 0)
                break;
            std::string name;
            if (!TextAt(FileOffset(import->Name), name)) {
                ADD_FAILURE() << "an import's DLL name lies outside the file";
                break;
            }
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
            names.push_back(name);
            offset += sizeof *import;
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<char> bytes;
    const NtHeaders *nt = nullptr;
    const IMAGE_SECTION_HEADER *sections = nullptr;
};

TEST_F(ShippedImage, IsAGuiProgramForThisArchitecture)
{
    EXPECT_EQ(nt->FileHeader.Machine, EXPECTED_MACHINE);
    EXPECT_EQ(nt->OptionalHeader.Magic, EXPECTED_MAGIC);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    EXPECT_TRUE(nt->FileHeader.Characteristics & IMAGE_FILE_EXECUTABLE_IMAGE);
}

// All three are KnownDLLs: Windows maps them from its own folder, never from beside the exe
// (Win32 documentation: "Dynamic-Link Library Search Order", known DLLs).
TEST_F(ShippedImage, ImportsOnlySystemDlls)
{
    EXPECT_EQ(ImportedDlls(), (std::vector<std::string>{"COMDLG32.DLL", "KERNEL32.DLL", "USER32.DLL"}));
    EXPECT_EQ(Directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT).Size, 0u);
}

TEST_F(ShippedImage, IsSmall)
{
    EXPECT_LE(bytes.size(), SIZE_LIMIT);
}

TEST_F(ShippedImage, IsHardened)
{
    EXPECT_EQ(nt->OptionalHeader.DllCharacteristics & EXPECTED_DLL_CHARACTERISTICS, EXPECTED_DLL_CHARACTERISTICS);
    EXPECT_FALSE(nt->FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED);
    EXPECT_GT(Directory(IMAGE_DIRECTORY_ENTRY_BASERELOC).Size, 0u) << "the loader needs relocations to move it";
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
        const DWORD flags = sections[i].Characteristics;
        EXPECT_FALSE((flags & IMAGE_SCN_MEM_WRITE) && (flags & IMAGE_SCN_MEM_EXECUTE))
            << std::string(reinterpret_cast<const char *>(sections[i].Name), 8) << " is writable and executable";
    }
}

TEST_F(ShippedImage, CarriesNoTimestamp)
{
    EXPECT_EQ(nt->FileHeader.TimeDateStamp, 0u);
}

} // namespace
