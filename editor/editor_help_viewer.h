// The editor's help viewer: topics of TYP.HLP in a window over the editor.
// A caller names a topic path of up to three levels; each level's header is
// searched for from where the search of the level above stopped, so the
// file's order carries the topic tree. The user walks down through the
// subtopics a page lists and back up with PgUp.
#pragma once
#include <string>
#include <string_view>

namespace hub::editor {

// Opens the help file (read and write, as every file of the editor) and keeps
// it open for the run; false marks help as unavailable.
bool OpenHelpFile(std::string_view path);
void CloseHelpFile();
bool HelpAvailable();

// The help command on a path; empty names end it.
void ShowHelp(std::string_view level1, std::string_view level2, std::string_view level3);
// Help on the word of the menu line under the last mouse event: the topic
// "Menu" + that word under level1, or level1 itself on a blank.
void HelpOnMenuWord(std::string_view menuLine, std::string_view level1);

}  // namespace hub::editor
