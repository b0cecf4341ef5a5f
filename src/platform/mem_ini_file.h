#pragma once
// The configuration file's own small ini class: the whole file is held in memory,
// changed there and written back as a whole. Sections and keys match ignoring
// letter case (Windows-1252 folding); the order of sections, keys, comments and
// blank lines is kept, and lines nobody changed are written back byte for byte.
// A key written for the first time goes after the last entry of its section; a
// new section goes at the end of the file. Lines end in CR LF on writing; a file
// made elsewhere may end its lines in LF or CR alone.

#include <string>
#include <string_view>
#include <vector>

class TMemIniFile {
 public:
  // Loads path. A missing file gives an empty one; a file that exists but cannot
  // be read leaves IsOpen() false.
  explicit TMemIniFile(std::string path);

  bool IsOpen() const { return m_open; }
  const std::string &FileName() const { return m_path; }

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // The stored value (without surrounding blanks), or fallback when the key is absent.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // A line break in value is stored as the two characters "\n", so that the
  // entry stays on its line.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Removes every entry of the key in the section; an absent key is no error.
  void DeleteKey(std::string_view section, std::string_view key);
  // The keys of a section in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;
  std::vector<std::string> ReadSections() const;

  // The file's bytes as UpdateFile writes them.
  std::string Text() const;
  // Replaces the content as if the file had held text.
  void SetText(std::string_view text);
  // True when something was changed since loading or the last UpdateFile.
  bool IsModified() const { return m_modified; }

  // Rewrites the file atomically. A new file is readable by its owner only (it
  // holds the password settings); an existing one keeps its permissions. False
  // (with the reason in error) when the write failed; the file is then unchanged.
  bool UpdateFile(std::string *error = nullptr);

 private:
  struct Line {
    std::string raw;  // the line as stored, without its line end
    std::string key;  // trimmed key of an entry line; empty for other lines
    bool isEntry = false;
  };
  struct Section {
    std::string name;
    std::string header;  // raw header line; empty for the lines before the first header
    std::vector<Line> lines;
  };

  Section *findSection(std::string_view name);
  const Section *findSection(std::string_view name) const;

  std::string m_path;
  bool m_open = true;
  bool m_modified = false;
  std::vector<Section> m_sections;  // m_sections[0] holds the lines before the first header
};
