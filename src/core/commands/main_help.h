#pragma once
// The help topics: a topic names a page of the help folder as "Folder\Page";
// it is found ignoring letter case and opened in the default browser.

#include <string>
#include <string_view>

// The page of a topic in the help folder ("\" read as "/", ".htm" added),
// found ignoring letter case; blank when the folder holds no such page.
std::string MainHelpTopicFile(std::string_view topic);
// Opens the topic's page; a missing topic opens a page in the temporary
// folder that names it.
void MainShowHelpTopic(std::string_view topic);
