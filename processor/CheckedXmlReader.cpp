/*
 * Reads stored XML, from files or from state blocks, and passes to JUCE's parser only text that
 * has passed size, UTF-8 and shape checks. parseFile reads the bytes with readFile, drops a UTF-8
 * byte order mark and hands the rest to parseText. parseStateBlock strips the binary header and
 * also ends in parseText, which cuts the text at its first zero byte and then checks it before
 * parsing. Off Windows, one open descriptor is both checked with fstat and read, while on Windows
 * isReadableFile checks the path before a FileInputStream reads it.
 */
#include "CheckedXmlReader.h"

#include "StrictText.h"
#include "XmlShape.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    /** AudioProcessor::copyXmlToBinary's magic number. */
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;
    // The header is the magic number followed by the text length, each four bytes little-endian.
    constexpr size_t binaryXmlHeaderBytes = 8;

    std::filesystem::path toPath (const juce::File& file)
    {
        // u8path reads the std::string as UTF-8, which is how toStdString encodes the name, so
        // non-ASCII paths reach the filesystem unchanged.
        return std::filesystem::u8path (file.getFullPathName().toStdString());
    }

   #if ! JUCE_WINDOWS
    /** Closes a file descriptor when it goes out of scope. */
    struct ScopedDescriptor
    {
        explicit ScopedDescriptor (int fdToOwn) noexcept : fd (fdToOwn) {}
        ~ScopedDescriptor() { if (fd >= 0) ::close (fd); }
        ScopedDescriptor (const ScopedDescriptor&) = delete;
        ScopedDescriptor& operator= (const ScopedDescriptor&) = delete;

        const int fd;
    };

    /** Opens without blocking (a FIFO would wait for a writer) and asks the
        opened file itself what it is, so nothing can swap it after the check. */
    std::optional<juce::MemoryBlock> readRegularFileWithin (const juce::File& file, size_t maxBytes)
    {
        const ScopedDescriptor descriptor { ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY) };
        struct stat info {};

        if (descriptor.fd < 0 || ::fstat (descriptor.fd, &info) != 0
             || ! S_ISREG (info.st_mode) || info.st_size < 0 || (juce::uint64) info.st_size > maxBytes)
            return {};

        // One byte past the cap tells a file that grew since fstat from one that did not.
        juce::MemoryBlock content (maxBytes + 1);
        size_t numRead = 0;

        // Reads until the buffer of maxBytes + 1 is full or the file ends; a short read just
        // continues the loop.
        while (numRead < content.getSize())
        {
            const auto got = ::read (descriptor.fd, static_cast<char*> (content.getData()) + numRead, content.getSize() - numRead);

            if (got == 0)
                break;

            if (got < 0)
            {
                // An interrupted read is retried; any other error gives nothing rather than
                // partial content.
                if (errno == EINTR)
                    continue;

                return {};
            }

            numRead += (size_t) got;
        }

        // For example, a file that was 1000 bytes at fstat but grew past 1 MiB fills all maxBytes
        // + 1 bytes here and is refused.
        if (numRead > maxBytes)
            return {};

        // Shrinks the block to the bytes actually read, so a file that shrank since fstat gives
        // its shorter content.
        content.setSize (numRead);
        return content;
    }
   #else
    std::optional<juce::MemoryBlock> readRegularFileWithin (const juce::File& file, size_t maxBytes)
    {
        if (! CheckedXmlReader::isReadableFile (file))
            return {};

        juce::FileInputStream in (file);
        juce::MemoryBlock content;

        // Reading up to maxBytes + 1 lets a result over maxBytes reveal a file that grew after
        // isReadableFile checked its size.
        if (in.failedToOpen() || in.readIntoMemoryBlock (content, (ssize_t) maxBytes + 1) > maxBytes)
            return {};

        return content;
    }
   #endif
}

namespace CheckedXmlReader
{
    std::unique_ptr<juce::XmlElement> parseText (const char* text, size_t numBytes)
    {
        if (text == nullptr || numBytes > maxBytes)
            return {};

        // For example, 10 bytes holding "<a/>", a zero and junk are cut to the 4 bytes before the
        // zero.
        if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes)))
            numBytes = (size_t) (zero - text);

        // Empty text, including text that begins with a zero byte, gives nothing.
        if (numBytes == 0
             || ! StrictText::isValidUtf8 (text, numBytes)
             || ! XmlShape::isWellShaped (text, numBytes, maxDepth))
            return {};

        return juce::parseXML (juce::String::fromUTF8 (text, (int) numBytes));
    }

    std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, size_t numBytes)
    {
        // At least one byte must follow the 8-byte header, and the first four bytes must hold
        // copyXmlToBinary's magic number.
        if (data == nullptr || numBytes <= binaryXmlHeaderBytes || numBytes > maxBytes
             || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
            return {};

        const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (textLength <= 0)
            return {};

        // Parses the smaller of the header's length and the bytes actually present: a 20-byte
        // block claiming 100 bytes parses 12.
        return parseText (static_cast<const char*> (data) + binaryXmlHeaderBytes,
                          juce::jmin (numBytes - binaryXmlHeaderBytes, (size_t) textLength));
    }

    bool isReadableFile (const juce::File& file)
    {
        // The error_code overloads report a missing or unreadable path through error instead of
        // throwing, so such a path gives false.
        std::error_code error;
        const auto path = toPath (file);

        if (! std::filesystem::is_regular_file (path, error))
            return false;

        const auto size = std::filesystem::file_size (path, error);
        return ! error && size <= maxBytes;
    }

    std::optional<juce::MemoryBlock> readFile (const juce::File& file)
    {
        return readRegularFileWithin (file, maxBytes);
    }

    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
    {
        const auto content = readFile (file);

        if (! content)
            return {};

        const auto* text = static_cast<const char*> (content->getData());
        auto numBytes = content->getSize();

        // A byte order mark is dropped here because parseText starts its checks at the first byte.
        if (numBytes >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
        {
            text += 3;
            numBytes -= 3;
        }

        return parseText (text, numBytes);
    }
}
