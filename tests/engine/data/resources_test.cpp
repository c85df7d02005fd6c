/*
 * Checks loading of assets by extensionless path from a content folder on disk. Small builders
 * make PNG and WAV bytes in memory, the ResourcesTest fixture writes them beneath a temp folder,
 * and a Resources object made on that folder loads them while error lines are captured. An absent
 * asset gives null silently, while a broken or refused one gives null and one error naming it, not
 * repeated on a second try. Pictures and sounds have only their size or format read at load; their
 * pixels and samples are decoded on demand, which the pool and clip tests cover. Templates are
 * built by factories registered per folder.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "support/broken_files.h"
#include "data_test_support.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/content_folder.h"
#include "engine/data/decoders.h"
#include "engine/data/resources.h"
#include "engine/data/encoded_clip.h"
#include "engine/data/picture_source.h"
#include "engine/data/sprite.h"
#include "engine/device/devices.h"

namespace engine {
namespace {

using testing::LogCapture;
using testing::TempFolder;

// ---- fixture builders ----

std::string Png(int width, int height, std::uint8_t shade) {
    // Four bytes per pixel. Red holds the shade, which tells pictures apart, and green holds the
    // pixel's index modulo 256, which shows whether pixels kept their places.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = shade;
        pixels[i + 1] = static_cast<std::uint8_t>(i / 4);
        pixels[i + 2] = 7;
        pixels[i + 3] = 255;
    }
    std::string out;
    // The encoder hands its bytes to the callback, which appends them to the string passed as
    // context. The last argument is the length of a row in bytes, not in pixels.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
        &out, width, height, 4, pixels.data(), width * 4);
    return out;
}

void PutU32(std::string& out, std::uint32_t value) {
    // Lowest byte first, as RIFF files want: 44100 is 0xAC44 and comes out as 44 AC 00 00. The
    // shift binds tighter than the mask, so each step keeps a single byte.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}
void PutU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

// The defaults describe a valid mono 16-bit PCM file at 8000 Hz, so a test changes only the field
// it is about. The flags and the size delta exist to build broken files.
struct WavSpec {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    std::string data;
    std::string extraChunk;  // inserted before fmt
    bool withFormat = true;
    bool withData = true;
    std::int64_t dataSizeDelta = 0;  // lies about the data size
};

std::string Wav(const WavSpec& shape) {
    // "WAVE" is part of the body because the RIFF size counts it. With four 16-bit samples the
    // body is 4 + 24 (fmt chunk) + 8 (data header) + 8 = 44 bytes, and the whole file is 52.
    std::string body = "WAVE";
    body += shape.extraChunk;
    if (shape.withFormat) {
        body += "fmt ";
        PutU32(body, 16);
        PutU16(body, shape.format);
        PutU16(body, shape.channels);
        PutU32(body, shape.rate);
        // Bytes per second, then bytes per frame. Stereo 16-bit at 44100 Hz gives 176400 and 4.
        PutU32(body, shape.rate * shape.channels * shape.bits / 8);
        PutU16(body, static_cast<std::uint16_t>(shape.channels * shape.bits / 8));
        PutU16(body, shape.bits);
    }
    if (shape.withData) {
        body += "data";
        // The sum is made in signed 64 bits so that a negative delta works too. Only the declared
        // size changes; the bytes that follow are the real data.
        PutU32(body, static_cast<std::uint32_t>(static_cast<std::int64_t>(shape.data.size()) + shape.dataSizeDelta));
        body += shape.data;
    }
    std::string file = "RIFF";
    PutU32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

std::string Samples16(std::initializer_list<std::int16_t> samples) {
    std::string out;
    // The cast keeps the bit pattern of negative samples: -1000 becomes 0xFC18 and is stored as 18
    // FC.
    for (const std::int16_t s : samples) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::string MonoWav(std::initializer_list<std::int16_t> samples) {
    WavSpec shape;
    shape.data = Samples16(samples);
    return Wav(shape);
}

// Gives each test its own content folder inside a temp folder, so files can also be placed beside
// the content, out of its reach. The captured log belongs to a world that stays current for the
// whole test; the template factories create their objects in that world.
class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() : content(temp.path() / "content") { std::filesystem::create_directories(content); }

    std::filesystem::path Put(const std::string& relative, const std::string& bytes) const {
        // Parent folders are made as needed, and a file that already exists is replaced.
        return temp.Write("content/" + relative, bytes);
    }
    void Link(const std::string& relative, const std::filesystem::path& target) const {
        const auto at = content / relative;
        std::filesystem::create_directories(at.parent_path());
        // The target is stored as given, so a relative one is resolved from the link's own folder:
        // "real.txt" linked from Texts means Texts/real.txt.
        std::filesystem::create_symlink(target, at);
    }
    // Exactly one error line, naming `needle`.
    static void ExpectOneErrorNaming(const LogCapture& log, const std::string& needle) {
        // Stops the helper here when the count is wrong, so that lines[0] below is not read from
        // an empty list.
        ASSERT_EQ(log.lines.size(), 1u) << (log.lines.empty() ? std::string("no error") : log.lines[0]);
        EXPECT_NE(log.lines[0].find(needle), std::string::npos) << log.lines[0];
    }

    // Must stay declared before content, whose initial value is built from its path.
    TempFolder temp;
    std::filesystem::path content;
    LogCapture log;
};

// ---- paths ----

TEST_F(ResourcesTest, AbsentAssetIsNoneWithoutAnError) {
    // No template factory is registered either, yet the template load is silent: with no file
    // there is nothing to complain about. An existing file without a factory does give an error,
    // as the Props/lamp case further down shows.
    Resources resources(content);
    EXPECT_EQ(resources.Load<TextAsset>("Characters/nobody"), nullptr);
    EXPECT_TRUE(resources.LoadAll<TextAsset>("NoSuchFolder").empty());
    EXPECT_FALSE(resources.LoadTemplate("Characters/nobody"));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefusedNamingThePath) {
    // Lies just outside the content root, so "../secret" would find a real file if it were
    // followed.
    temp.Write("secret.txt", "the player's secret");
    Put("Characters/real.txt", "inside");
    Resources resources(content);
    // The string with a zero byte needs its length of 17 spelled out. Without it the text would
    // end after 15 characters as "Characters/real", which is a real asset and would load.
    const std::vector<std::string> refused = {
        "../secret", "Characters/../../secret", "/etc/passwd", "..",
        "Characters\\real", std::string("Characters/real\0x", 17), ""};
    for (const std::string& path : refused) {
        log.lines.clear();
        EXPECT_EQ(resources.Load<TextAsset>(path), nullptr) << path;
        ASSERT_EQ(log.lines.size(), 1u) << path;
        // The path is looked for in quotes and whole, zero byte included, so the message may not
        // cut it short.
        EXPECT_NE(log.lines[0].find("\"" + path + "\""), std::string::npos) << log.lines[0];
    }
}

// The shipped content holds no links; every link beneath the root is refused,
// naming the path, whether it points inside or out, whether the kernel or the
// name-by-name walk resolves the path.
class LinkTest : public ResourcesTest, public ::testing::WithParamInterface<bool> {
protected:
    // The setting is static and so shared by the whole process. The destructor puts it back to
    // true, even after a failed test, so that later tests don't run with the other way of
    // resolving.
    LinkTest() { ContentFolder::SetKernelResolution(GetParam()); }
    ~LinkTest() override { ContentFolder::SetKernelResolution(true); }
};

TEST_P(LinkTest, EveryLinkBeneathTheRootIsRefusedNamingThePath) {
    const auto secret = temp.Write("outside/secret.txt", "the player's secret");
    Put("Texts/real.txt", "hello");
    // In order: a file link leading out, a folder link leading out, a file link staying inside, a
    // folder link staying inside, and a link to nothing. The last must be reported as a link and
    // not pass as an absent asset.
    Link("Characters/escape.txt", secret);
    Link("Escaped", temp.path() / "outside");
    Link("Texts/alias.txt", "real.txt");
    Link("Aliases", content / "Texts");
    Link("Texts/dangling.txt", "nowhere.txt");
    Resources resources(content);

    for (const std::string path : {"Characters/escape", "Escaped/secret", "Texts/alias", "Aliases/real", "Texts/dangling"}) {
        log.lines.clear();
        EXPECT_EQ(resources.Load<TextAsset>(path), nullptr) << path;
        ExpectOneErrorNaming(log, path);
        EXPECT_NE(log.lines[0].find("symbolic link"), std::string::npos) << log.lines[0];
    }
    // Here the folder asked for is itself a link, so the listing is refused as a whole with one
    // error.
    for (const std::string folder : {"Escaped", "Aliases"}) {
        log.lines.clear();
        EXPECT_TRUE(resources.LoadAll<TextAsset>(folder).empty()) << folder;
        ExpectOneErrorNaming(log, folder);
    }
    log.lines.clear();
    ASSERT_NE(resources.Load<TextAsset>("Texts/real"), nullptr);
    EXPECT_EQ(resources.Load<TextAsset>("Texts/real")->text, "hello");
    // A folder's links are listed and then refused when loaded, each named once.
    Resources fresh(content);
    // Only real.txt loads. The second listing meets the same two links again but adds no lines, so
    // the total stays at two.
    EXPECT_EQ(fresh.LoadAll<TextAsset>("Texts").size(), 1u);
    EXPECT_EQ(fresh.LoadAll<TextAsset>("Texts").size(), 1u);
    EXPECT_EQ(log.lines.size(), 2u) << "alias and dangling";
}

// Bool() runs the test with false and with true, so both ways of resolving must give the same
// refusals and the same wording.
INSTANTIATE_TEST_SUITE_P(Resolution, LinkTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Kernel" : "NameByName"; });

// The ban covers links beneath the root only; the root itself may be reached through one.
TEST_F(ResourcesTest, ContentRootReachedThroughALinkWorks) {
    Put("Texts/real.txt", "hello");
    const auto alias = temp.path() / "content-link";
    std::filesystem::create_symlink(content, alias);
    Resources resources(alias);
    ASSERT_NE(resources.Load<TextAsset>("Texts/real"), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ResourcesTest, FolderWhereAFileShouldBeIsNamedOnce) {
    // Makes a folder whose name ends in .json, exactly where the loader looks for the template's
    // file.
    std::filesystem::create_directories(content / "Challengers/Challenger0.json");
    Resources resources(content);
    // A factory has to be registered, or the error could be about the lack of one. Its own reason
    // would appear in the log if it ever ran.
    resources.RegisterTemplateFactory("Challengers", [](const nlohmann::json&, const std::string&) {
        return TemplateResult{{}, "never built"};
    });
    EXPECT_FALSE(resources.LoadTemplate("Challengers/Challenger0"));
    EXPECT_FALSE(resources.LoadTemplate("Challengers/Challenger0"));
    ExpectOneErrorNaming(log, "Challengers/Challenger0.json");
    EXPECT_NE(log.lines[0].find("is a folder, not a file"), std::string::npos) << log.lines[0];
}

TEST_F(ResourcesTest, PipeOrOversizedFileIsNamedAndNotRead) {
    std::filesystem::create_directories(content / "Texts");
    // A pipe exists and can be opened by name like a file, so the loader has to look at its kind
    // and not just at its presence.
    ASSERT_EQ(::mkfifo((content / "Texts/pipe.txt").c_str(), 0600), 0);
    const auto huge = Put("Texts/huge.txt", "");
    std::filesystem::resize_file(huge, Resources::MAX_FILE_BYTES + 1);  // sparse: costs no disk
    Resources resources(content);
    // A pipe with no writer would block a plain open for ever.
    EXPECT_EQ(resources.Load<TextAsset>("Texts/pipe"), nullptr);
    ExpectOneErrorNaming(log, "Texts/pipe.txt");
    EXPECT_NE(log.lines[0].find("not a regular file"), std::string::npos) << log.lines[0];
    log.lines.clear();
    EXPECT_EQ(resources.Load<TextAsset>("Texts/huge"), nullptr);
    ExpectOneErrorNaming(log, "Texts/huge.txt");
    EXPECT_NE(log.lines[0].find("larger than"), std::string::npos) << log.lines[0];
}

TEST_F(ResourcesTest, RootThatIsASiblingPrefixDoesNotCount) {
    // "content2" starts with "content" as text but is outside it.
    const auto other = temp.Write("content2/secret.txt", "no");
    Link("prefix.txt", other);
    Resources resources(content);
    EXPECT_EQ(resources.Load<TextAsset>("prefix"), nullptr);
    ExpectOneErrorNaming(log, "prefix");
}

// The error comes from the constructor, so it is checked before any load. The load after it simply
// gives null.
TEST_F(ResourcesTest, MissingContentRootIsAnErrorNamingIt) {
    Resources resources(temp.path() / "no-content");
    ExpectOneErrorNaming(log, (temp.path() / "no-content").string());
    EXPECT_EQ(resources.Load<TextAsset>("anything"), nullptr);
}

// ---- text and JSON ----

TEST_F(ResourcesTest, TextPrefersTxtThenJson) {
    Put("Config/both.txt", "plain");
    Put("Config/both.json", "{}");
    Put("Config/only.json", "{\"a\": 1}");
    Resources resources(content);
    // The same path can stand for two files: .txt is tried before .json for text. Config/only then
    // serves as both a text and a parsed tree, so the type asked for decides what is made of the
    // file.
    EXPECT_EQ(resources.Load<TextAsset>("Config/both")->text, "plain");
    EXPECT_EQ(resources.Load<TextAsset>("Config/only")->text, "{\"a\": 1}");
    EXPECT_EQ(resources.Load<JsonAsset>("Config/only")->json["a"], 1);
}

TEST_F(ResourcesTest, MalformedJsonIsNoneWithOneErrorNamingTheFileAndWhere) {
    // "age" has no value, but the parser notices only at the closing brace, which is on the fourth
    // line.
    Put("Characters/broken.json", "{\n  \"name\": \"Baby\",\n  \"age\": \n}");
    Resources resources(content);
    EXPECT_EQ(resources.Load<JsonAsset>("Characters/broken"), nullptr);
    // The failure is remembered, so the second load doesn't log again. It is remembered for the
    // JSON type alone, since the text load below still works.
    EXPECT_EQ(resources.Load<JsonAsset>("Characters/broken"), nullptr);
    ExpectOneErrorNaming(log, "Characters/broken.json");
    EXPECT_NE(log.lines[0].find("line 4"), std::string::npos) << log.lines[0];
    // The same file still reads as text.
    EXPECT_NE(resources.Load<TextAsset>("Characters/broken"), nullptr);
}

// ---- pictures ----

TEST_F(ResourcesTest, PngDecodesToATexture) {
    Put("Pictures/square.png", Png(3, 2, 200));
    Resources resources(content);
    const auto texture = resources.Load<Texture>("Pictures/square");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 2);
    // PixelsOf only reports what has been decoded so far, whereas DecodedPixelsOf decodes on the
    // calling thread if need be. Swapping the two here would defeat the check that loading leaves
    // the pixels alone.
    EXPECT_EQ(PixelsOf(*texture), nullptr) << "pixels wait until the picture is shown";
    const auto pixels = DecodedPixelsOf(*texture);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->rgba.size(), 3u * 2u * 4u);
    EXPECT_EQ(pixels->rgba[0], 200);
    // Pixel 5 is the last of the 3 x 2 picture. Its green byte is at 4 * 5 + 1 = 21, and the
    // builder stored the index 5 there.
    EXPECT_EQ(pixels->rgba[4 * 5 + 1], 5) << "last pixel keeps its own value";
    EXPECT_EQ(PixelsOf(*texture), pixels) << "decoded once and kept";
    EXPECT_NE(texture->id, 0u);
}

TEST_F(ResourcesTest, TruncatedOrFakePngIsNoneWithOneErrorNamingTheFile) {
    const std::string png = Png(16, 16, 9);
    // The first half keeps the header, so the size could still be read; the file must be refused
    // at load for ending early.
    Put("Pictures/truncated.png", png.substr(0, png.size() / 2));
    Put("Pictures/fake.png", "GIF89a not a png at all");
    Resources resources(content);
    for (const std::string name : {"truncated", "fake"}) {
        log.lines.clear();
        EXPECT_EQ(resources.Load<Texture>("Pictures/" + name), nullptr);
        // A sprite needs the same picture, and its load must fail without adding a second error
        // for the same file.
        EXPECT_EQ(resources.Load<Sprite>("Pictures/" + name), nullptr);
        ExpectOneErrorNaming(log, "Pictures/" + name + ".png");
    }
}

TEST_F(ResourcesTest, SpriteWithoutSidecarCoversThePicture) {
    Put("QuestionSprites/Hair/blond.png", Png(4, 6, 1));
    Resources resources(content);
    const auto sprite = resources.Load<Sprite>("QuestionSprites/Hair/blond");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, "blond");
    // The rect is x, y, width, height in pixels. With no sidecar it is the whole picture, with a
    // centred pivot, 100 pixels per unit and no border.
    EXPECT_EQ(sprite->rect, glm::vec4(0, 0, 4, 6));
    EXPECT_EQ(sprite->pivot, glm::vec2(0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit, 100.0f);
    EXPECT_EQ(sprite->border, glm::vec4(0.0f));
    EXPECT_EQ(sprite->texture, resources.Load<Texture>("QuestionSprites/Hair/blond")) << "the texture is shared";
}

TEST_F(ResourcesTest, SpriteSidecarSetsPivotScaleBorderAndRect) {
    Put("UI/panel.png", Png(40, 30, 1));
    // The four values of the border are all different so that a mix-up shows: the vector's order
    // is left, top, right, bottom. The rect ends at 10 + 20 = 30 across and 5 + 20 = 25 down,
    // within the 40 x 30 picture.
    Put("UI/panel.sprite.json", R"({"pivot": {"x": 0, "y": 1}, "pixelsPerUnit": 50,
        "border": {"left": 4, "top": 3, "right": 2, "bottom": 1}, "rect": {"x": 10, "y": 5, "w": 20, "h": 20}})");
    Resources resources(content);
    const auto sprite = resources.Load<Sprite>("UI/panel");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->pivot, glm::vec2(0, 1));
    EXPECT_EQ(sprite->pixelsPerUnit, 50.0f);
    EXPECT_EQ(sprite->border, glm::vec4(4, 3, 2, 1));
    EXPECT_EQ(sprite->rect, glm::vec4(10, 5, 20, 20));
    EXPECT_TRUE(log.lines.empty());
}

struct SidecarCase {
    const char* name;
    const char* json;
    const char* reason;
};

class BadSidecarTest : public ResourcesTest, public ::testing::WithParamInterface<SidecarCase> {};

// A faulty sidecar makes the sprite fail instead of falling back to the defaults. The texture is a
// separate asset and stays loadable.
TEST_P(BadSidecarTest, IsNoneWithOneErrorNamingTheSidecar) {
    Put("UI/panel.png", Png(40, 30, 1));
    Put("UI/panel.sprite.json", GetParam().json);
    Resources resources(content);
    EXPECT_EQ(resources.Load<Sprite>("UI/panel"), nullptr);
    ExpectOneErrorNaming(log, "UI/panel.sprite.json");
    EXPECT_NE(log.lines[0].find(GetParam().reason), std::string::npos) << log.lines[0];
    EXPECT_NE(resources.Load<Texture>("UI/panel"), nullptr) << "the picture itself is fine";
}

// The limits come from the 40 x 30 picture: the rect would end at 30 + 20 = 50 across, and the
// left and right borders together take 50, both more than 40. A misspelt side is refused rather
// than ignored, as ignoring it would leave that border at zero without a word.
INSTANTIATE_TEST_SUITE_P(
    Sidecars, BadSidecarTest,
    ::testing::Values(SidecarCase{"Malformed", "{\"pivot\": ", "parse error"},
                      SidecarCase{"PivotOutside", R"({"pivot": {"x": 1.5, "y": 0}})", "'pivot'"},
                      SidecarCase{"PivotMistyped", R"({"pivot": {"x": "left"}})", "'pivot': 'x'"},
                      SidecarCase{"ZeroScale", R"({"pixelsPerUnit": 0})", "'pixelsPerUnit'"},
                      SidecarCase{"RectOutside", R"({"rect": {"x": 30, "y": 0, "w": 20, "h": 10}})", "'rect'"},
                      SidecarCase{"BorderTooWide", R"({"border": {"left": 30, "right": 20}})", "'border'"},
                      SidecarCase{"BorderSideMisnamed", R"({"border": {"l": 4, "top": 3}})", "unknown side 'l'"},
                      SidecarCase{"NotAnObject", "[1, 2]", "expected an object"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourcesTest, PictureDeclaringMoreThanTheCeilingIsRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
    };
    // The side limit is tested one past its end in both directions. 4097 x 4097 is 16,785,409
    // pixels. In the last case the pixel count is 2^62, and four bytes for each make 2^64, which
    // wraps to 0 in 64 bits, so a check on the multiplied size alone would let it through.
    const Case cases[] = {{"square16000", 16000, 16000},
                          {"wide", MAX_PICTURE_SIDE + 1, 1},
                          {"tall", 1, MAX_PICTURE_SIDE + 1},
                          {"manyPixels", 4097, 4097},
                          {"wrapsAround", 0x80000000u, 0x80000000u}};
    for (const Case& c : cases) Put(std::string("Pictures/") + c.name + ".png", testing_support::PngDeclaring(c.width, c.height));
    Resources resources(content);
    for (const Case& c : cases) {
        log.lines.clear();
        EXPECT_EQ(resources.Load<Texture>(std::string("Pictures/") + c.name), nullptr) << c.name;
        ExpectOneErrorNaming(log, std::string("Pictures/") + c.name + ".png");
        // For the wrapping case only the refusal and the file name are checked, since the wording
        // of its reason may differ.
        if (c.width < 0x80000000u) {
            EXPECT_NE(log.lines[0].find(std::to_string(c.width) + " x " + std::to_string(c.height)), std::string::npos)
                << log.lines[0];
            EXPECT_NE(log.lines[0].find("larger than the game takes"), std::string::npos) << log.lines[0];
        }
    }
}

// The limit includes its end value: a side of exactly MAX_PICTURE_SIDE loads, one more is refused
// above. Two rows keep the picture small.
TEST_F(ResourcesTest, PictureAtTheSideCeilingStillDecodes) {
    Put("Pictures/banner.png", Png(MAX_PICTURE_SIDE, 2, 90));
    Resources resources(content);
    const auto banner = resources.Load<Texture>("Pictures/banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->width, MAX_PICTURE_SIDE);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ResourcesTest, EmptyDataChunkBeforeThePixelsChangesNothing) {
    // An empty IDAT chunk (length 0, then its type and checksum) right after the header.
    const std::string png = Png(5, 3, 77);
    // In a PNG a chunk's length comes before its type, so the chunk begins four bytes ahead of the
    // letters "IDAT".
    const std::size_t firstData = png.find("IDAT") - 4;
    // The length of 12 is given because the text starts with zero bytes and would otherwise end at
    // once.
    const std::string empty("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12);
    Put("Pictures/plain.png", png);
    Put("Pictures/padded.png", png.substr(0, firstData) + empty + png.substr(firstData));
    Resources resources(content);
    const auto plain = resources.Load<Texture>("Pictures/plain");
    const auto padded = resources.Load<Texture>("Pictures/padded");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(padded, nullptr) << log.lines[0];
    EXPECT_EQ(DecodedPixelsOf(*padded)->rgba, DecodedPixelsOf(*plain)->rgba);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ResourcesTest, PictureChunkDeclaringHundredsOfMegabytesGetsNoMemory) {
    // A 4 x 4 picture whose data chunk says it holds 400 MB: the reader would
    // reserve that much before finding the file ends.
    std::string png = testing_support::PngDeclaring(4, 4);
    const std::size_t idat = png.find("IDAT") - 4;
    const std::uint32_t length = 400u << 20;
    // PNG lengths are stored highest byte first, the opposite of the WAV helpers: 400 << 20 is
    // 0x19000000 and is written as 19 00 00 00.
    for (int i = 0; i < 4; ++i) png[idat + i] = static_cast<char>(length >> (24 - 8 * i) & 0xff);
    Put("Pictures/greedy.png", png);
    Resources resources(content);
    EXPECT_EQ(resources.Load<Texture>("Pictures/greedy"), nullptr);
    ExpectOneErrorNaming(log, "Pictures/greedy.png");
    EXPECT_NE(log.lines[0].find("runs past the end"), std::string::npos) << log.lines[0];
}

// A picture whose header is whole but whose compressed pixels are damaged:
// only decoding finds it out.
std::string PngWithDamagedPixels() {
    std::string png = Png(8, 8, 40);
    const std::size_t idat = png.find("IDAT");
    // The chunk's data starts at idat + 4. Two bytes of it are kept and the next eight
    // overwritten, so the chunk lengths and the header still read as valid.
    for (std::size_t i = idat + 6; i < idat + 14; ++i) png[i] = static_cast<char>(0xff);
    return png;
}

TEST_F(ResourcesTest, DamagedPixelsAreFoundWhenDecodedAndTheReasonNamesTheFile) {
    Put("Pictures/damaged.png", PngWithDamagedPixels());
    Resources resources(content);
    // The load succeeds because it reads only the size. The damage shows at the first decode, as a
    // null result and the state Failed, with file and reason kept on the picture for whoever draws
    // it. The log must stay empty here, or the same fault would be reported twice.
    const auto texture = resources.Load<Texture>("Pictures/damaged");
    ASSERT_NE(texture, nullptr) << "its size is known without its pixels";
    EXPECT_EQ(texture->width, 8);
    ASSERT_NE(texture->picture, nullptr);
    EXPECT_EQ(DecodedPixelsOf(*texture), nullptr);
    EXPECT_EQ(texture->picture->state(), PictureSource::State::Failed);
    EXPECT_NE(texture->picture->file().find("Pictures/damaged.png"), std::string::npos);
    EXPECT_NE(texture->picture->error().find("PNG does not decode"), std::string::npos) << texture->picture->error();
    EXPECT_TRUE(log.lines.empty()) << "the drawing side reports it, once, when it is shown";
}

// Render lists that show each of `textures` once, as UI quads.
RenderList Showing(const std::vector<TexturePtr>& textures) {
    // The quads carry nothing but their texture, as the pool only needs to learn which pictures a
    // frame uses.
    RenderList list;
    for (const TexturePtr& texture : textures) {
        UiQuad quad;
        quad.texture = texture;
        list.ui.emplace_back(quad);
    }
    return list;
}

TEST_F(ResourcesTest, APoolDecodesWhatAFrameShowsAndNothingStaysBlankPastTheNextFrame) {
    constexpr int COUNT = 24;
    // The shade is the picture's number, so the red byte checked later tells whether a picture got
    // its own pixels or another's.
    for (int i = 0; i < COUNT; ++i) Put("Pictures/p" + std::to_string(i) + ".png", Png(64, 64, static_cast<std::uint8_t>(i)));
    Put("Pictures/hidden.png", Png(4, 4, 1));
    Resources resources(content);
    std::vector<TexturePtr> shown;
    for (int i = 0; i < COUNT; ++i) shown.push_back(resources.Load<Texture>("Pictures/p" + std::to_string(i)));
    const auto hidden = resources.Load<Texture>("Pictures/hidden");
    // The counter is static and also holds decodes from earlier tests, so only the difference from
    // here on is compared.
    const std::uint64_t before = PictureSource::DecodedCount();

    PicturePool pool(2);
    // No time to wait: what is not done draws blank for this one frame...
    pool.Prepare(Showing(shown), std::chrono::microseconds(0));
    // ...and the next frame, whatever it shows, has every one of them.
    pool.Prepare(RenderList{}, std::chrono::microseconds(0));
    EXPECT_EQ(pool.lateCount(), 0u);
    for (int i = 0; i < COUNT; ++i) {
        const auto pixels = PixelsOf(*shown[static_cast<std::size_t>(i)]);
        ASSERT_NE(pixels, nullptr) << i;
        EXPECT_EQ(pixels->rgba[0], i) << "each picture its own pixels";
        EXPECT_FALSE(IsDecodingPicture(*shown[static_cast<std::size_t>(i)]));
    }
    // Shown again: nothing is decoded twice; what was never shown is never decoded.
    pool.Prepare(Showing(shown), std::chrono::microseconds(0));
    // Three Prepare calls and 24 pictures give 24 decodes. The hidden picture was loaded but never
    // put in a list, so it adds none.
    EXPECT_EQ(PictureSource::DecodedCount() - before, static_cast<std::uint64_t>(COUNT));
    EXPECT_EQ(hidden->picture->state(), PictureSource::State::Waiting);
    EXPECT_EQ(PixelsOf(*hidden), nullptr);
}

TEST_F(ResourcesTest, ADecodeAskedFromTwoThreadsAtOnceRunsOnce) {
    Put("Pictures/shared.png", Png(128, 128, 3));
    Resources resources(content);
    const auto texture = resources.Load<Texture>("Pictures/shared");
    const std::uint64_t before = PictureSource::DecodedCount();
    PicturePool pool(4);
    // The picture is queued for a worker and straight away asked for on this thread, so either may
    // get to it first. Whoever does, both must end up with the same image and the counter must
    // rise by one only.
    pool.Request(texture->picture);
    std::shared_ptr<const Image> fromHere = DecodedPixelsOf(*texture);
    pool.Prepare(Showing({texture}), std::chrono::microseconds(0));
    EXPECT_EQ(PixelsOf(*texture), fromHere);
    ASSERT_NE(fromHere, nullptr);
    EXPECT_EQ(PictureSource::DecodedCount() - before, 1u);
}

TEST_F(ResourcesTest, APictureLeftInTheQueueOfAPoolThatWentAwayCanStillBeDecoded) {
    Put("Pictures/left.png", Png(16, 16, 8));
    Resources resources(content);
    const auto texture = resources.Load<Texture>("Pictures/left");
    {
        // The inner block destroys the pool while work is probably still queued.
        PicturePool pool(1);
        // Enough work ahead of it that the only worker is likely still busy when the pool goes.
        std::vector<TexturePtr> busy;
        for (int i = 0; i < 8; ++i) {
            Put("Pictures/busy" + std::to_string(i) + ".png", Png(512, 512, static_cast<std::uint8_t>(i)));
            busy.push_back(resources.Load<Texture>("Pictures/busy" + std::to_string(i)));
            pool.Request(busy.back()->picture);
        }
        pool.Request(texture->picture);
    }
    // If the pool left the picture marked as queued, it would be waiting for a worker that no
    // longer exists. Asking for the pixels afterwards must decode them on this thread, or return
    // them if the worker had got that far.
    EXPECT_NE(texture->picture->state(), PictureSource::State::Queued);
    EXPECT_NE(DecodedPixelsOf(*texture), nullptr);
    EXPECT_FALSE(IsDecodingPicture(*texture));
}

// ---- sounds ----

TEST_F(ResourcesTest, WavDecodesEightAndSixteenBitSamples) {
    WavSpec mono8;
    mono8.bits = 8;
    // Eight-bit WAV samples are unsigned with silence at 128, and are widened as (byte - 128) *
    // 256: 0x80 gives 0, 0xff gives 127 * 256, 0x00 gives -128 * 256 and 0x40 gives -64 * 256. The
    // explicit length keeps the zero byte and what follows it.
    mono8.data = std::string("\x80\xff\x00\x40", 4);
    Put("Sounds/Effects/click.wav", Wav(mono8));
    WavSpec stereo16;
    stereo16.channels = 2;
    stereo16.rate = 44100;
    // Four samples make two whole stereo frames of 4 bytes. The ninth byte belongs to no full
    // frame and must be dropped without an error.
    stereo16.data = Samples16({1000, -1000, 32767, -32768}) + "\x01";  // a cut-off last frame
    // The chunk declares 3 bytes but takes up 4, because RIFF pads chunks to an even length. A
    // reader that skipped only 3 would look for the fmt chunk one byte too early.
    stereo16.extraChunk = std::string("LIST") + std::string("\x03\0\0\0abc\0", 8);  // odd size, padded
    Put("Sounds/Effects/swoosh.wav", Wav(stereo16));
    Resources resources(content);

    const auto click = resources.Load<AudioClipData>("Sounds/Effects/click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->name, "click");
    EXPECT_EQ(click->channels, 1);
    EXPECT_EQ(click->sampleRate, 8000);
    EXPECT_EQ(PcmOf(*click), (std::vector<std::int16_t>{0, 127 * 256, -128 * 256, -64 * 256}));

    const auto swoosh = resources.Load<AudioClipData>("Sounds/Effects/swoosh");
    ASSERT_NE(swoosh, nullptr);
    EXPECT_EQ(swoosh->channels, 2);
    EXPECT_EQ(swoosh->sampleRate, 44100);
    EXPECT_EQ(PcmOf(*swoosh), (std::vector<std::int16_t>{1000, -1000, 32767, -32768}));
    EXPECT_NE(click->id, 0u);
    // Both ids are non-zero and differ, so sounds can be told apart by id.
    EXPECT_NE(click->id, swoosh->id);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

struct BadWavCase {
    const char* name;
    std::string bytes;
    const char* reason;
};

std::vector<BadWavCase> BadWavs() {
    // A valid file that the others copy and then spoil in a single respect, so the expected reason
    // can only come from that change.
    WavSpec pcm;
    pcm.data = Samples16({1, 2, 3, 4});
    WavSpec tooLong = pcm;
    // The data chunk holds 8 bytes and now declares 1008.
    tooLong.dataSizeDelta = 1000;
    WavSpec float32 = pcm;
    float32.format = 3;
    WavSpec bits24 = pcm;
    bits24.bits = 24;
    WavSpec sixChannels = pcm;
    sixChannels.channels = 6;
    WavSpec noData = pcm;
    noData.withData = false;
    WavSpec noFormat = pcm;
    noFormat.withFormat = false;
    std::string riffTooLong = Wav(pcm);
    // Byte 4 is the lowest byte of the RIFF size. It goes from 44 to 127, while only 44 bytes
    // follow.
    riffTooLong[4] = '\x7f';
    return {
        {"NotRiff", "just some bytes that are not a wave file", "not a RIFF WAVE"},
        {"Empty", "", "not a RIFF WAVE"},
        {"ChunkPastTheEnd", Wav(tooLong), "runs past the end"},
        {"RiffSizePastTheEnd", riffTooLong, "runs past the end"},
        {"FloatSamples", Wav(float32), "not PCM"},
        {"TwentyFourBits", Wav(bits24), "bits per sample"},
        {"SixChannels", Wav(sixChannels), "channels"},
        {"NoData", Wav(noData), "no data chunk"},
        {"NoFormat", Wav(noFormat), "fmt"},
        {"Truncated", Wav(pcm).substr(0, 30), "runs past the end"},
    };
}

class BadWavTest : public ResourcesTest, public ::testing::WithParamInterface<BadWavCase> {};

// The reason is checked along with the file name, so a file refused for some other cause doesn't
// count as a pass.
TEST_P(BadWavTest, IsNoneWithOneErrorNamingTheFile) {
    Put("Sounds/Effects/bad.wav", GetParam().bytes);
    Resources resources(content);
    EXPECT_EQ(resources.Load<AudioClipData>("Sounds/Effects/bad"), nullptr);
    ExpectOneErrorNaming(log, "Sounds/Effects/bad.wav");
    EXPECT_NE(log.lines[0].find(GetParam().reason), std::string::npos) << log.lines[0];
}

// The cases come from a function because their bytes are built at run time with Wav.
INSTANTIATE_TEST_SUITE_P(Files, BadWavTest, ::testing::ValuesIn(BadWavs()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourcesTest, OggVorbisDecodes) {
    // A quarter second of a 440 Hz tone, stereo at 22050 Hz, encoded once for this test.
    const auto fixture = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "tests/engine/data/fixtures/tone_stereo_22050.ogg";
    // The fixture is copied into the temp content folder, so it goes through the same path lookup
    // and loader as shipped music.
    Put("Sounds/Musics/tone.ogg", testing::ReadBytes(fixture));
    Resources resources(content);
    const auto tone = resources.Load<AudioClipData>("Sounds/Musics/tone");
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->name, "tone");
    EXPECT_EQ(tone->channels, 2);
    EXPECT_EQ(tone->sampleRate, 22050);
    EXPECT_NEAR(tone->length(), 0.25f, 0.01f);
    // Only the highest sample is kept, which is enough: silence would stay at 0, while full scale
    // is 32767.
    std::int16_t loudest = 0;
    for (const std::int16_t s : PcmOf(*tone)) loudest = std::max<std::int16_t>(loudest, s);
    EXPECT_GT(loudest, 8000) << "a tone, not silence";
}

TEST_F(ResourcesTest, BrokenOggIsNoneWithOneErrorNamingTheFile) {
    // The right four opening letters followed by junk, so a check of the opening alone would let
    // it pass.
    Put("Sounds/Musics/broken.ogg", std::string("OggS") + std::string(200, '\x11'));
    Resources resources(content);
    EXPECT_EQ(resources.Load<AudioClipData>("Sounds/Musics/broken"), nullptr);
    ExpectOneErrorNaming(log, "Sounds/Musics/broken.ogg");
}

TEST_F(ResourcesTest, DamagedOggThatCrashedTheOldDecoderIsNamed) {
    // 160 bytes from a broken download; the decoder used before crashed in its
    // clean-up after a failed allocation.
    const auto fixture = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "tests/fixtures/broken-music.ogg";
    Put("Sounds/Musics/menu.ogg", testing::ReadBytes(fixture));
    Resources resources(content);
    EXPECT_EQ(resources.Load<AudioClipData>("Sounds/Musics/menu"), nullptr);
    ExpectOneErrorNaming(log, "Sounds/Musics/menu.ogg");
}

TEST_F(ResourcesTest, OggLongerThanTheCeilingIsRefusedBeforeDecoding) {
    // Ten seconds of stereo at 192 kHz (3.84 million samples) played 18 times
    // over in one stream is far past the ceiling; twice over still plays.
    const auto fixture = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "tests/engine/data/fixtures/silence_stereo_192000_10s.ogg";
    const std::string ten = testing::ReadBytes(fixture);
    // 18 copies of 10 s make the 180 s that the reason quotes, or 69.12 million samples, while two
    // copies make 7.68 million. The length must be known without decoding for the refusal to come
    // that early.
    Put("Sounds/Musics/long.ogg", testing_support::OggRepeatingSound(ten, 18));
    Put("Sounds/Musics/twice.ogg", testing_support::OggRepeatingSound(ten, 2));
    Resources resources(content);
    EXPECT_EQ(resources.Load<AudioClipData>("Sounds/Musics/long"), nullptr);
    ExpectOneErrorNaming(log, "Sounds/Musics/long.ogg");
    EXPECT_NE(log.lines[0].find("sound of 180 s"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("longer than the game takes"), std::string::npos) << log.lines[0];
    log.lines.clear();
    const auto twice = resources.Load<AudioClipData>("Sounds/Musics/twice");
    ASSERT_NE(twice, nullptr) << log.lines[0];
    EXPECT_EQ(twice->sampleRate, 192000);
    // The joint between the copies keeps one block of overlap: a few ms more.
    EXPECT_NEAR(twice->length(), 20.0f, 0.01f);
}

TEST_F(ResourcesTest, ChainedOggIsRefusedNamingTheReason) {
    const auto fixture = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "tests/engine/data/fixtures/tone_stereo_22050.ogg";
    // The copies are chained as separate streams in one file, unlike the repeated sound above,
    // which stays one stream and plays.
    Put("Sounds/Musics/chained.ogg", testing_support::OggChain(testing::ReadBytes(fixture), 2));
    Resources resources(content);
    EXPECT_EQ(resources.Load<AudioClipData>("Sounds/Musics/chained"), nullptr);
    ExpectOneErrorNaming(log, "Sounds/Musics/chained.ogg");
    EXPECT_NE(log.lines[0].find("more than one stream"), std::string::npos) << log.lines[0];
}

TEST_F(ResourcesTest, WavLongerThanTheCeilingIsRefused) {
    WavSpec shape;
    shape.bits = 8;
    // With 8 bits and one channel a sample is one byte, so the data length is the sample count.
    // One sample over the limit is refused; the resize below takes it off again, and exactly the
    // limit loads.
    shape.data.assign(static_cast<std::size_t>(MAX_CLIP_SAMPLES) + 1, '\x80');
    Put("Sounds/Effects/endless.wav", Wav(shape));
    shape.data.resize(static_cast<std::size_t>(MAX_CLIP_SAMPLES));
    Put("Sounds/Effects/longest.wav", Wav(shape));
    Resources resources(content);
    EXPECT_EQ(resources.Load<AudioClipData>("Sounds/Effects/endless"), nullptr);
    ExpectOneErrorNaming(log, "Sounds/Effects/endless.wav");
    EXPECT_NE(log.lines[0].find("longer than the game takes"), std::string::npos) << log.lines[0];
    log.lines.clear();
    const auto longest = resources.Load<AudioClipData>("Sounds/Effects/longest");
    ASSERT_NE(longest, nullptr);
    EXPECT_EQ(static_cast<std::int64_t>(PcmOf(*longest).size()), MAX_CLIP_SAMPLES);
}

TEST_F(ResourcesTest, ASoundIsDecodedOnlyWhenFirstAskedForItsSamples) {
    Put("Sounds/Effects/click.wav", MonoWav({5, 6, 7}));
    const auto fixture = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "tests/engine/data/fixtures/tone_stereo_22050.ogg";
    Put("Sounds/Musics/tone.ogg", testing::ReadBytes(fixture));
    Resources resources(content);
    const auto click = resources.Load<AudioClipData>("Sounds/Effects/click");
    ASSERT_NE(click, nullptr);
    // Right after loading, the clip holds its encoded bytes and no samples. The frame count of 3
    // comes from the data size, 6 bytes at 2 per frame, and must not set off the decode that PcmOf
    // does.
    ASSERT_NE(click->encoded, nullptr);
    EXPECT_TRUE(click->samples.empty());
    EXPECT_FALSE(click->encoded->decoded());
    EXPECT_EQ(click->frameCount(), 3) << "its length is read with its format";
    EXPECT_EQ(PcmOf(*click), (std::vector<std::int16_t>{5, 6, 7}));
    EXPECT_TRUE(click->encoded->decoded());
    EXPECT_FALSE(resources.Load<AudioClipData>("Sounds/Musics/tone")->streamed) << "a quarter second is held whole";
}

TEST_F(ResourcesTest, ASoundFileThatFailsWhenDecodedNamesItselfOnce) {
    // The header was whole when read; the bytes the decoder gets are not.
    EncodedClip clip("content/Sounds/Effects/cut.wav", EncodedClip::Format::Wav,
                     std::make_shared<const std::vector<std::uint8_t>>(4, std::uint8_t{0}), false);
    EXPECT_TRUE(clip.Pcm().empty());
    // The second call must give an empty result again without a second log line.
    EXPECT_TRUE(clip.Pcm().empty());
    ExpectOneErrorNaming(log, "Sounds/Effects/cut.wav");
    EXPECT_NE(log.lines[0].find("not a RIFF WAVE file"), std::string::npos) << log.lines[0];
}

// ---- folders and sharing ----

TEST_F(ResourcesTest, LoadAllKeysByNameInOrderAndSkipsOtherFiles) {
    // Files are written out of order to show that the result is sorted by name. The text file is
    // passed over silently because its extension is not a sound's, the broken one is left out with
    // an error, and the nested folder is not entered.
    Put("Sounds/Effects/charlie.wav", MonoWav({1}));
    Put("Sounds/Effects/alpha.wav", MonoWav({2}));
    Put("Sounds/Effects/bravo.wav", MonoWav({3}));
    Put("Sounds/Effects/readme.txt", "not a sound");
    Put("Sounds/Effects/broken.wav", "RIFF");
    Put("Sounds/Effects/Nested/delta.wav", MonoWav({4}));
    Resources resources(content);
    const auto all = resources.LoadAll<AudioClipData>("Sounds/Effects");
    std::vector<std::string> names;
    for (const auto& [name, clip] : all) {
        names.push_back(name);
        EXPECT_EQ(clip->name, name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "bravo", "charlie"}));
    EXPECT_EQ(PcmOf(*all.at("bravo")), std::vector<std::int16_t>{3});
    ExpectOneErrorNaming(log, "Sounds/Effects/broken.wav");
    // A clip found by listing and one loaded by path are the same object, so the two ways share
    // what has been loaded.
    EXPECT_EQ(all.at("alpha"), resources.Load<AudioClipData>("Sounds/Effects/alpha"));
}

TEST_F(ResourcesTest, LoadAllOfSpritesLeavesSidecarsToTheirSprites) {
    Put("QuestionSprites/Eyes/blue.png", Png(2, 2, 1));
    Put("QuestionSprites/Eyes/blue.sprite.json", R"({"pixelsPerUnit": 10})");
    Put("QuestionSprites/Eyes/brown.png", Png(2, 2, 2));
    Put("QuestionSprites/Eyes/notes.json", "{}");
    Resources resources(content);
    const auto sprites = resources.LoadAll<Sprite>("QuestionSprites/Eyes");
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites.at("blue")->pixelsPerUnit, 10.0f);
    // Text also accepts .json files, so the sidecar would turn up here if it were not left out.
    // Only the notes remain.
    const auto texts = resources.LoadAll<TextAsset>("QuestionSprites/Eyes");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts.contains("notes"));
}

TEST_F(ResourcesTest, EachAssetIsLoadedOnceAndSharedUntilUnused) {
    Put("Config/game.json", "{\"coins\": 5}");
    Resources resources(content);
    auto first = resources.Load<JsonAsset>("Config/game");
    ASSERT_NE(first, nullptr);
    // Changing the file does not matter while the asset is held.
    Put("Config/game.json", "{\"coins\": 6}");
    EXPECT_EQ(resources.Load<JsonAsset>("Config/game"), first);
    // Drops what nobody outside still holds. The caller has the asset in first, so it stays and
    // the changed file is not read.
    resources.UnloadUnused();
    EXPECT_EQ(resources.Load<JsonAsset>("Config/game"), first) << "still held by the caller";

    // A weak pointer can watch the asset without keeping it alive. The strong one has to be reset
    // before the next unload, or nothing would be released.
    std::weak_ptr<const JsonAsset> watch = first;
    first.reset();
    resources.UnloadUnused();
    EXPECT_TRUE(watch.expired());
    // A value of 6 shows that the file was read afresh once the old asset was gone.
    EXPECT_EQ(resources.Load<JsonAsset>("Config/game")->json["coins"], 6);
}

// ---- other kinds ----

struct Clip {
    // Holds the text after "frames:", unconverted, so the test can tell what the loader read.
    std::string frames;
};

TEST_F(ResourcesTest, RegisteredKindLoadsItsFilesAndReportsItsErrors) {
    Put("Animations/idle.anim", "frames:3");
    Put("Animations/broken.anim", "garbage");
    Resources resources(content);
    EXPECT_FALSE(resources.HasLoader<Clip>());
    // With no loader registered the type has no known extensions, so the error can only name the
    // path. This failure must not stick: the same path loads once the loader is there.
    EXPECT_EQ(resources.Load<Clip>("Animations/idle"), nullptr);
    ExpectOneErrorNaming(log, "Animations/idle");
    log.lines.clear();

    std::vector<std::string> filesSeen;
    resources.RegisterLoader<Clip>({".anim"}, [&](std::span<const std::uint8_t> bytes, const std::string& file) {
        filesSeen.push_back(file);
        const std::string text(bytes.begin(), bytes.end());
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix.
        if (text.rfind("frames:", 0) != 0) return LoadResult<Clip>::Fail("no frames line");
        // "frames:" is 7 characters long, so "frames:3" leaves "3". The empty second member means
        // there is no error.
        return LoadResult<Clip>{std::make_shared<Clip>(Clip{text.substr(7)}), {}};
    });
    EXPECT_TRUE(resources.HasLoader<Clip>());
    const auto idle = resources.Load<Clip>("Animations/idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->frames, "3");
    EXPECT_EQ(resources.Load<Clip>("Animations/idle"), idle);
    EXPECT_EQ(resources.Load<Clip>("Animations/broken"), nullptr);
    EXPECT_EQ(resources.Load<Clip>("Animations/broken"), nullptr);
    ExpectOneErrorNaming(log, "Animations/broken.anim");
    EXPECT_NE(log.lines[0].find("no frames line"), std::string::npos);
    // Four loads led to two calls: the loader isn't asked again after a success or after a
    // failure.
    EXPECT_EQ(filesSeen, (std::vector<std::string>{"Animations/idle.anim", "Animations/broken.anim"}));
    EXPECT_EQ(resources.LoadAll<Clip>("Animations").size(), 1u);
}

// ---- templates ----

TEST_F(ResourcesTest, TemplateIsBuiltOnceFromItsJsonAndKept) {
    Put("Characters/character0.json", R"({"characterName": "Baby"})");
    Resources resources(content);
    int builds = 0;
    // The factory gets the parsed JSON and the asset path without its extension, and it makes the
    // object in the current world, here the one inside the log capture.
    resources.RegisterTemplateFactory("Characters", [&](const nlohmann::json& json, const std::string& path) {
        ++builds;
        EXPECT_EQ(path, "Characters/character0");
        SceneObject& object = World::Current()->CreateTemplate(json.at("characterName").get<std::string>());
        return TemplateResult{Ref<SceneObject>(object), {}};
    });
    const Ref<SceneObject> first = resources.LoadTemplate("Characters/character0");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "Baby");
    EXPECT_TRUE(first->isTemplate());
    // The second load returns the kept template, so the build count stays at 1.
    EXPECT_EQ(resources.LoadTemplate("Characters/character0"), first);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ResourcesTest, TemplateFailuresAreLoggedWithThePathAndTheReason) {
    Put("Characters/character1.json", R"({"characterName": 12})");
    Put("Characters/character2.json", "{broken");
    Put("Props/lamp.json", "{}");
    Resources resources(content);
    int builds = 0;
    // Stands for a factory that refuses its JSON: an empty reference together with a reason. Its
    // reason is logged after the asset path, while JSON that doesn't parse is reported under the
    // file name with its extension.
    resources.RegisterTemplateFactory("Characters", [&](const nlohmann::json&, const std::string&) {
        ++builds;
        return TemplateResult{{}, "'characterName': expected a string"};
    });

    EXPECT_FALSE(resources.LoadTemplate("Characters/character1"));
    EXPECT_FALSE(resources.LoadTemplate("Characters/character1"));
    ExpectOneErrorNaming(log, "Characters/character1: 'characterName': expected a string");
    // The refusal is remembered like a success, so the factory does not run a second time.
    EXPECT_EQ(builds, 1);

    log.lines.clear();
    EXPECT_FALSE(resources.LoadTemplate("Characters/character2"));
    ExpectOneErrorNaming(log, "Characters/character2.json");

    log.lines.clear();
    // The file exists and parses, but no factory covers its folder, so here the load must speak
    // up.
    EXPECT_FALSE(resources.LoadTemplate("Props/lamp"));
    ExpectOneErrorNaming(log, "Props/lamp: no template factory");
}

TEST_F(ResourcesTest, DeepestFactoryFolderServesThePath) {
    Put("Maps/Map0.json", "{}");
    Put("Maps/Tournament/Map0.json", "{}");
    Resources resources(content);
    auto factoryNaming = [](std::string label) {
        // The label is captured by value because the parameter is gone once factoryNaming returns,
        // while the factory is called later.
        return [label](const nlohmann::json&, const std::string&) {
            return TemplateResult{Ref<SceneObject>(World::Current()->CreateTemplate(label)), {}};
        };
    };
    // The deepest folder is registered first, so a rule that let the latest registration win would
    // pick the wrong factory. "Ma" is a prefix of "Maps" as text but not a folder on the path, so
    // it must not match: Maps/Map0 goes to "plain" and Maps/Tournament/Map0 to "tournament".
    resources.RegisterTemplateFactory("Maps/Tournament", factoryNaming("tournament"));
    resources.RegisterTemplateFactory("Maps", factoryNaming("plain"));
    resources.RegisterTemplateFactory("Ma", factoryNaming("wrong"));
    EXPECT_EQ(resources.LoadTemplate("Maps/Tournament/Map0")->name, "tournament");
    EXPECT_EQ(resources.LoadTemplate("Maps/Map0")->name, "plain");
}

}  // namespace
}  // namespace engine
