/*
 * Gets stored XML bytes into memory and hands them to the text readers. State blocks pass straight
 * to ParameterTreeText, while preset and settings files first go through readFile, which accepts
 * only a regular file of at most maxBytes. On POSIX the file is opened without blocking, checked
 * through fstat on the same descriptor and read with one spare byte, so a file that grew past the
 * cap is caught. On Windows isReadableFile checks the path before a FileInputStream reads up to
 * one byte past the cap. Any failure yields an empty optional, never partial content.
 */
#include "CheckedXmlReader.h"

#include <cerrno>
#include <filesystem>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    std::filesystem::path toPath (const juce::File& file)
    {
        // u8path takes the JUCE path's bytes as UTF-8, so names with non-ASCII characters reach
        // the same file.
        return std::filesystem::u8path (file.getFullPathName().toStdString());
    }

   #if ! JUCE_WINDOWS
    /** Closes a file descriptor when it goes out of scope. */
    struct ScopedDescriptor
    {
        explicit ScopedDescriptor (int fdToOwn) noexcept : fd (fdToOwn) {}
        // A negative descriptor means open failed, so there is nothing to close.
        ~ScopedDescriptor() { if (fd >= 0) ::close (fd); }
        // Copies are deleted so the descriptor is closed exactly once.
        ScopedDescriptor (const ScopedDescriptor&) = delete;
        ScopedDescriptor& operator= (const ScopedDescriptor&) = delete;

        const int fd;
    };

    /** Opens without blocking (a FIFO would wait for a writer) and asks the
        opened file itself what it is, so nothing can swap it after the check. */
    std::optional<juce::MemoryBlock> readRegularFileWithin (const juce::File& file, size_t maxBytes)
    {
        // O_CLOEXEC keeps the descriptor out of child processes, and O_NOCTTY stops a terminal
        // from becoming the controlling terminal.
        const ScopedDescriptor descriptor { ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY) };
        struct stat info {};

        // Short-circuit order matters: fstat runs only on an open descriptor, and an oversized
        // file is rejected before the buffer is allocated.
        if (descriptor.fd < 0 || ::fstat (descriptor.fd, &info) != 0
             || ! S_ISREG (info.st_mode) || info.st_size < 0 || (juce::uint64) info.st_size > maxBytes)
            return {};

        // One byte past the cap tells a file that grew since fstat from one that did not.
        juce::MemoryBlock content (maxBytes + 1);
        size_t numRead = 0;

        // Reads until the buffer is full or end of file. With maxBytes 100, a 100-byte file ends
        // with got == 0 at 100, while a file grown to 101 bytes fills the buffer and is rejected
        // below.
        while (numRead < content.getSize())
        {
            const auto got = ::read (descriptor.fd, static_cast<char*> (content.getData()) + numRead, content.getSize() - numRead);

            if (got == 0)
                break;

            if (got < 0)
            {
                // A read interrupted by a signal is retried; any other error rejects the file.
                if (errno == EINTR)
                    continue;

                return {};
            }

            numRead += (size_t) got;
        }

        if (numRead > maxBytes)
            return {};

        // Shrinks the block to the bytes actually read.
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

        // A read returning more than maxBytes means the file exceeded the cap.
        if (in.failedToOpen() || in.readIntoMemoryBlock (content, (ssize_t) maxBytes + 1) > maxBytes)
            return {};

        return content;
    }
   #endif
}

namespace CheckedXmlReader
{
    std::optional<ParameterTreeText::StoredValues> readStateBlock (const void* data, size_t numBytes, const juce::String& rootTag)
    {
        return ParameterTreeText::readStateBlock (data, numBytes, rootTag.toStdString());
    }

    std::optional<ParameterTreeText::StoredValues> readPresetFile (const juce::File& file, const juce::String& rootTag)
    {
        // readFile's empty result covers a missing, non-regular, oversized or unreadable file.
        const auto content = readFile (file);

        if (! content)
            return std::nullopt;

        return ParameterTreeText::readPresetText ({ static_cast<const char*> (content->getData()), content->getSize() },
                                                  rootTag.toStdString());
    }

    std::optional<SettingsText::Entries> readSettingsFile (const juce::File& file)
    {
        const auto content = readFile (file);

        if (! content)
            return std::nullopt;

        return SettingsText::read ({ static_cast<const char*> (content->getData()), content->getSize() });
    }

    bool isReadableFile (const juce::File& file)
    {
        std::error_code error;
        const auto path = toPath (file);

        // is_regular_file follows links, and the error_code overload reports failure as false
        // instead of throwing.
        if (! std::filesystem::is_regular_file (path, error))
            return false;

        const auto size = std::filesystem::file_size (path, error);
        // On error file_size returns the largest value, so the error check comes first.
        return ! error && size <= maxBytes;
    }

    std::optional<juce::MemoryBlock> readFile (const juce::File& file)
    {
        return readRegularFileWithin (file, maxBytes);
    }
}
