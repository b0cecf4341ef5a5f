#pragma once
// The wine HTML page's template settings.

// Gives blank template settings their default files in the templates folder:
// "Sample Wine Template.html", "Sample Winelist Header.txt",
// "Sample Winelist Body.txt" and "Sample Winelist Footer.txt".
void HtmlSetDefaultTemplateNames();
