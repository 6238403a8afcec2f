// The dialog template as compiled into huecode.exe, read back through Wine's resource loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "template_items.h"
#include "windows_path.h"

namespace {

// Walks the words of a classic DLGTEMPLATE.
class TemplateReader {
public:
    explicit TemplateReader(const BYTE *data) : at(data) {}

    WORD Word() { WORD w; memcpy(&w, at, sizeof w); at += sizeof w; return w; }
    DWORD Dword() { DWORD d; memcpy(&d, at, sizeof d); at += sizeof d; return d; }
    short Short() { return static_cast<short>(Word()); }
    std::string Text()
    {
        std::string text;
        while (WORD c = Word())
            text += c < 0x80 ? static_cast<char>(c) : '?';
        return text;
    }
    // A class, menu or text field: an ordinal after 0xFFFF, else a string.
    std::string Field(WORD *ordinal)
    {
        *ordinal = 0;
        if (memcmp(at, "\xff\xff", 2) == 0) {
            Word();
            *ordinal = Word();
            return "";
        }
        return Text();
    }
    void AlignToDword(const BYTE *base)
    {
        while ((at - base) % 4)
            ++at;
    }

private:
    const BYTE *at;
};

std::vector<std::string> resourceTypes, resourceNames;
std::vector<WORD> resourceLanguages;

BOOL CALLBACK CollectType(HMODULE, LPSTR type, LONG_PTR)
{
    resourceTypes.push_back(IS_INTRESOURCE(type) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(type)) : type);
    return TRUE;
}

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR)
{
    resourceNames.push_back(IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name);
    return TRUE;
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR)
{
    resourceLanguages.push_back(language);
    return TRUE;
}

class CompiledTemplate : public testing::Test {
protected:
    void SetUp() override
    {
        module = LoadLibraryExW(WindowsPath(HUECODE_TESTED_EXE).c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << HUECODE_TESTED_EXE;
    }
    void TearDown() override
    {
        if (module)
            FreeLibrary(module);
    }
    HMODULE module = NULL;
};

TEST_F(CompiledTemplate, IsTheOnlyResource)
{
    resourceTypes.clear();
    resourceNames.clear();
    resourceLanguages.clear();
    EnumResourceTypesA(module, CollectType, 0);
    EnumResourceNamesA(module, RT_DIALOG, CollectName, 0);
    EnumResourceLanguagesA(module, RT_DIALOG, TEMPLATE_NAME, CollectLanguage, 0);
    EXPECT_EQ(resourceTypes, std::vector<std::string>{"#5"});
    EXPECT_EQ(resourceNames, std::vector<std::string>{TEMPLATE_NAME});
    EXPECT_EQ(resourceLanguages, std::vector<WORD>{TEMPLATE_LANGUAGE});
}

TEST_F(CompiledTemplate, MatchesTheLayoutFieldByField)
{
    HRSRC found = FindResourceExA(module, RT_DIALOG, TEMPLATE_NAME, TEMPLATE_LANGUAGE);
    ASSERT_NE(found, nullptr);
    const BYTE *base = static_cast<const BYTE *>(LockResource(LoadResource(module, found)));
    ASSERT_NE(base, nullptr);
    ASSERT_NE(memcmp(base + 2, "\xff\xff", 2), 0) << "the template must be a DLGTEMPLATE, not a DLGTEMPLATEEX";

    TemplateReader reader(base);
    WORD ordinal;
    EXPECT_EQ(reader.Dword(), TEMPLATE_STYLE);
    EXPECT_EQ(reader.Dword(), 0u) << "extended style";
    const WORD count = reader.Word();
    EXPECT_EQ(count, TEMPLATE_ITEM_COUNT);
    EXPECT_EQ(reader.Short(), TEMPLATE_X);
    EXPECT_EQ(reader.Short(), TEMPLATE_Y);
    EXPECT_EQ(reader.Short(), TEMPLATE_WIDTH);
    EXPECT_EQ(reader.Short(), TEMPLATE_HEIGHT);
    EXPECT_EQ(reader.Word(), 0) << "menu";
    EXPECT_EQ(reader.Word(), 0) << "window class";
    EXPECT_EQ(reader.Text(), TEMPLATE_CAPTION);
    EXPECT_EQ(reader.Word(), TEMPLATE_POINT_SIZE);
    EXPECT_EQ(reader.Text(), TEMPLATE_FONT);

    for (size_t i = 0; i < TEMPLATE_ITEM_COUNT && i < count; ++i) {
        const TemplateItem &item = TEMPLATE_ITEMS[i];
        SCOPED_TRACE(testing::Message() << "item " << i + 1 << ", identifier " << item.id);
        reader.AlignToDword(base);
        EXPECT_EQ(reader.Dword(), item.style);
        EXPECT_EQ(reader.Dword(), 0u) << "extended style";
        EXPECT_EQ(reader.Short(), item.x);
        EXPECT_EQ(reader.Short(), item.y);
        EXPECT_EQ(reader.Short(), item.width);
        EXPECT_EQ(reader.Short(), item.height);
        EXPECT_EQ(reader.Word(), item.id);
        EXPECT_EQ(reader.Field(&ordinal), "") << "class given by name";
        EXPECT_EQ(ordinal, item.classAtom);
        EXPECT_EQ(reader.Field(&ordinal), item.text);
        EXPECT_EQ(ordinal, 0) << "text given by ordinal";
        EXPECT_EQ(reader.Word(), 0) << "creation data";
    }
}

} // namespace
