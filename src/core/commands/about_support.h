#pragma once
// What the About box says and does below the window: the maker's addresses,
// whether this is a beta version, and the e-mail to support that carries a
// copy of the configuration.

#include <string>
#include <string_view>

inline constexpr const char *kMakerName = "The Vintrova Project";
inline constexpr const char *kMakerStreet = "Cellar Lane 7";
inline constexpr const char *kMakerTown = "Vinhaven";
inline constexpr const char *kMakerCountry = "Free Software";
// The maker's addresses, every one on its one domain: the About box, the tool
// bar's hints, the start pages and the server configuration name the same
// site (the reserved ".example" domain until the real one is settled).
inline constexpr const char *kMakerDomain = "vintrova.example";
inline constexpr const char *kMakerWebSite = "www.vintrova.example";
inline constexpr const char *kMakerOrderPage = "https://www.vintrova.example/order.htm";
inline constexpr const char *kSupportEmail = "help@vintrova.example";
inline constexpr const char *kSupportSubject = "Vintrova configuration file";
// The copy of the configuration sent to support, in the temporary folder.
inline constexpr const char *kSupportConfigCopyName = "Tapvel support copy.ini";

// The label holds "Beta" (case-sensitive); without an argument, the
// program's own version label.
bool VersionIsBeta(std::string_view versionLabel);
bool VersionIsBeta();
// Writes the configuration file without its password settings into the
// temporary folder; its path, blank when it could not be written.
std::string SupportWriteConfigCopy();
// The body of the support e-mail: the files support asks about, the real run
// log of today among them, and where the attached copy lies.
std::string SupportMailBody(const std::string &configCopy);
// Writes the copy and hands the e-mail with it attached to the mail program.
void SupportSendConfiguration();
