// Checks that the source tree keeps the folder order of docs/ARCHITECTURE.md:
//   - every include between folders of src/ is one the table there allows;
//   - no cycle between folders, and no two components (header + source pair) of the game folders
//     and of content/ include each other;
//   - a component of content/ (a PascalCase header + source pair there) needs content/: one that
//     includes nothing else of content/ belongs in the game folder of its subsystem;
//   - no folder but the backends and app/ includes SDL, OpenGL, Bullet or SQLite headers;
//   - no file of the game, the scene builders or app/ spells a save key: PlayerPrefs calls name
//     their key from state/PrefKeys;
//   - every shared static of the game folders is defined in its owner's source and registered there
//     for ResetSharedRunState (state/RunState.h);
//   - the folders of src/, the table and CMakeLists.txt's library lists name the same folders;
//   - no two sources of one library (or of one test binary) define the same name in an unnamed
//     namespace or as a file static: the unity builds compile them in one batch.
// The test suite runs it on the tree; `--matrix` prints how many include lines go from each folder
// to each other one.
//
//   check_layers [--matrix] REPO_ROOT
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using FolderSet = std::set<std::string>;

struct Include {
  std::string file;  // path below src/, e.g. "level/GameManager.cpp"
  int line;
  std::string target;  // as written, e.g. "level/HudManager.h"
};

// The folders whose code may reach SDL, OpenGL, Bullet and SQLite: the backends and app/.
const FolderSet kMayUseLibraries = {"app", "runtime", "vehicle", "sdk"};
// The game folders and the scene builders: no two of their components include each other.
const FolderSet kComponentFolders = {"state",    "level", "menu",      "garage",        "camera",
                                     "settings", "ads",   "analytics", "notifications", "content"};
// The folders whose class statics are shared run state: the game folders and the scene builders.
const FolderSet kRunStateFolders = {"state",    "level", "menu",      "garage",        "camera",
                                    "settings", "ads",   "analytics", "notifications", "content"};
const std::regex kLibraryHeader(R"(^(SDL|SDL2/|epoxy/|GL/|GLES|bullet/|bt[A-Z]|Bullet|sqlite3))");

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find('/')); }

// The text with comments, string and character literals and preprocessor lines blanked out, so
// that the braces and semicolons left are the code's.
std::string CodeOnly(const std::string& text) {
  std::string out(text.size(), ' ');
  size_t i = 0;
  bool lineStart = true;
  auto copy = [&](size_t at) { out[at] = text[at] == '\n' ? '\n' : out[at]; };
  while (i < text.size()) {
    char c = text[i];
    if (lineStart && c == '#') {  // a directive, with its continued lines
      while (i < text.size() && !(text[i] == '\n' && text[i - 1] != '\\')) ++i;
      continue;
    }
    if (c == '\n') {
      out[i++] = '\n';
      lineStart = true;
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(c))) lineStart = false;
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      end = end == std::string::npos ? text.size() : end + 2;
      for (; i < end; ++i) copy(i);
    } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_'))) {
      size_t open = text.find('(', i);
      std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
      size_t end = text.find(close, open);
      end = end == std::string::npos ? text.size() : end + close.size();
      for (; i < end; ++i) copy(i);
    } else if (c == '"' || (c == '\'' && (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1]))))) {
      for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
        if (text[i] == '\\') ++i;
      ++i;
    } else {
      out[i] = c;
      ++i;
    }
  }
  return out;
}

// The name a declaration at namespace scope defines: a function's, a variable's, a type's or an
// alias's; empty for a using-declaration, a namespace alias, an operator or a macro's call.
std::string DeclaredName(std::string decl) {
  static const std::regex templateHead(R"(^\s*template\s*<)");
  if (std::regex_search(decl, templateHead)) {
    size_t at = decl.find('<');
    int depth = 0;
    for (; at < decl.size(); ++at) {
      if (decl[at] == '<') ++depth;
      if (decl[at] == '>' && --depth == 0) break;
    }
    decl = at < decl.size() ? decl.substr(at + 1) : "";
  }
  static const std::regex skipped(R"(^\s*(using\s+[\w:]+\s*$|using\s+namespace\b|namespace\b|static_assert\b|$))");
  static const std::regex alias(R"(^\s*using\s+(\w+)\s*=)");
  static const std::regex type(R"(^\s*(?:struct|class|union|enum(?:\s+class)?)\s+(\w+))");
  static const std::regex function(R"(^[^=(]*?(::)?(\w+)\s*\()");
  static const std::regex variable(R"(^.*?(\w+)\s*(?:\[[^\]]*\])?\s*(?:=|\{|$))");
  std::smatch m;
  std::string name;
  if (std::regex_search(decl, skipped)) return {};
  if (std::regex_search(decl, m, alias) || std::regex_search(decl, m, type)) {
    name = m[1];
  } else if (std::regex_search(decl, m, function)) {
    if (m[1].matched) return {};  // a member function of a class defined above
    name = m[2];
  } else if (std::regex_search(decl, m, variable)) {
    name = m[1];
  }
  // TEST(...) and other macros: all capitals.
  bool macro = std::none_of(name.begin(), name.end(), [](char ch) { return std::islower(static_cast<unsigned char>(ch)); });
  if (macro || name == "operator") return {};
  return name;
}

// The names a source defines in its unnamed namespaces or as file statics, each with the named
// namespaces around it ("content::Picture").
std::set<std::string> FileLocalNames(const std::string& text) {
  std::string code = CodeOnly(text);
  enum class Scope { Named, Unnamed, Block };
  std::vector<std::pair<Scope, std::string>> scopes;
  std::set<std::string> names;
  std::string decl;
  static const std::regex namespaceHead(R"(^\s*(?:inline\s+)?namespace\s*([\w:]*)\s*$)");
  static const std::regex fileStatic(R"(^\s*static\b)");
  auto atNamespaceScope = [&] {
    return std::none_of(scopes.begin(), scopes.end(), [](const auto& s) { return s.first == Scope::Block; });
  };
  auto note = [&] {
    bool unnamed = std::any_of(scopes.begin(), scopes.end(), [](const auto& s) { return s.first == Scope::Unnamed; });
    if (!atNamespaceScope() || !(unnamed || std::regex_search(decl, fileStatic))) return;
    std::string name = DeclaredName(decl);
    if (name.empty()) return;
    std::string qualified;
    for (const auto& [scope, ns] : scopes)
      if (scope == Scope::Named) qualified += ns + "::";
    names.insert(qualified + name);
  };
  for (char c : code) {
    if (c == '{') {
      std::smatch m;
      if (atNamespaceScope() && std::regex_search(decl, m, namespaceHead)) {
        scopes.push_back({m[1].length() ? Scope::Named : Scope::Unnamed, m[1]});
      } else {
        note();
        scopes.push_back({Scope::Block, ""});
      }
      decl.clear();
    } else if (c == '}') {
      if (!scopes.empty()) scopes.pop_back();
      decl.clear();
    } else if (c == ';') {
      note();
      decl.clear();
    } else {
      decl += c == '\n' ? ' ' : c;
    }
  }
  return names;
}

// Names in backticks ending with '/' in a table cell: "`level/`, `menu/`" -> {level, menu}.
FolderSet FoldersIn(const std::string& cell) {
  FolderSet found;
  static const std::regex name(R"(`([a-z_]+)/`)");
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name); it != std::sregex_iterator(); ++it)
    found.insert((*it)[1]);
  return found;
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  for (size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '|') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return cells;
}

class Checker {
 public:
  explicit Checker(fs::path root) : root_(std::move(root)) {}

  bool Run(bool printMatrix) {
    ReadTree();
    ReadRules();
    CheckTreeAgainstRules();
    CheckCMakeFolders();
    CheckIncludes();
    CheckFolderCycles();
    CheckComponentPairs();
    CheckContentComponents();
    CheckSavedKeys();
    CheckSharedStatics();
    CheckUnityNames();
    if (printMatrix) PrintMatrix();
    for (const std::string& problem : problems_) std::cout << problem << "\n";
    if (!problems_.empty()) std::cout << problems_.size() << " layering problem(s)\n";
    return problems_.empty();
  }

 private:
  void Problem(std::string text) { problems_.push_back(std::move(text)); }

  void ReadTree() {
    const fs::path src = root_ / "src";
    for (const auto& entry : fs::directory_iterator(src))
      if (entry.is_directory()) folders_.insert(entry.path().filename().string());
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
      std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      std::string file = fs::relative(entry.path(), src).generic_string();
      std::string text = ReadFile(entry.path());
      texts_[file] = text;
      std::vector<std::string> lines = Lines(text);
      for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_search(lines[i], m, include)) continue;
        if (m[1] == "<") {
          if (std::regex_search(m[2].str(), kLibraryHeader) && !kMayUseLibraries.count(FolderOf(file)))
            Problem(file + ":" + std::to_string(i + 1) + ": includes the library header <" + m[2].str() +
                    ">; only the backends and app/ may");
        } else {
          includes_.push_back({file, int(i + 1), m[2]});
        }
      }
    }
  }

  // The table of docs/ARCHITECTURE.md whose header row starts with "| Folder".
  void ReadRules() {
    fs::path doc = root_ / "docs" / "ARCHITECTURE.md";
    if (!fs::exists(doc)) {
      Problem("docs/ARCHITECTURE.md is missing");
      return;
    }
    bool inTable = false;
    for (const std::string& row : Lines(ReadFile(doc))) {
      if (row.rfind("| Folder", 0) == 0) {
        inTable = true;
        continue;
      }
      if (!inTable) continue;
      if (row.empty() || row[0] != '|') break;
      std::vector<std::string> cells = Cells(row);
      if (cells.size() < 3 || cells[0].find("---") != std::string::npos) continue;
      for (const std::string& folder : FoldersIn(cells[0])) allowed_[folder] = FoldersIn(cells.back());
    }
    if (allowed_.empty()) Problem("docs/ARCHITECTURE.md has no folder table (a header row starting \"| Folder\")");
  }

  void CheckTreeAgainstRules() {
    if (allowed_.empty()) return;
    for (const std::string& folder : folders_)
      if (!allowed_.count(folder)) Problem("src/" + folder + "/ is not in the folder table of docs/ARCHITECTURE.md");
    for (const auto& [folder, mayInclude] : allowed_) {
      if (!folders_.count(folder)) Problem("docs/ARCHITECTURE.md lists " + folder + "/, which src/ does not have");
      for (const std::string& other : mayInclude)
        if (!folders_.count(other))
          Problem("docs/ARCHITECTURE.md lets " + folder + "/ include " + other + "/, which src/ does not have");
    }
  }

  // Each folder of src/ belongs to exactly one curbside_library(...) call of CMakeLists.txt.
  void CheckCMakeFolders() {
    std::string text = ReadFile(root_ / "CMakeLists.txt");
    static const std::regex call(R"((^|\n)\s*curbside_library\(\s*(\w+)([^)]*)\))");
    std::map<std::string, std::vector<std::string>> libraries;  // folder -> libraries listing it
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
      std::istringstream args((*it)[3].str());
      for (std::string folder; args >> folder && folder != "SEES";) libraries[folder].push_back((*it)[2]);
    }
    for (const auto& [folder, names] : libraries) libraryOf_[folder] = names.front();
    for (const auto& [folder, names] : libraries) {
      if (!folders_.count(folder)) Problem("CMakeLists.txt builds " + folder + "/, which src/ does not have");
      if (names.size() > 1) Problem("CMakeLists.txt builds " + folder + "/ into more than one library");
    }
    for (const std::string& folder : folders_)
      if (!libraries.count(folder)) Problem("CMakeLists.txt builds src/" + folder + "/ into no library");
  }

  void CheckIncludes() {
    for (const Include& inc : includes_) {
      std::string from = FolderOf(inc.file);
      std::string to = inc.target.find('/') == std::string::npos ? from : FolderOf(inc.target);
      if (inc.target.find("..") != std::string::npos) {
        Problem(inc.file + ":" + std::to_string(inc.line) + ": includes \"" + inc.target +
                "\"; name headers from src/, without ..");
        continue;
      }
      if (!folders_.count(to) || !texts_.count(inc.target)) {
        Problem(inc.file + ":" + std::to_string(inc.line) + ": includes \"" + inc.target +
                "\", which src/ does not have");
        continue;
      }
      if (to == from) continue;
      ++matrix_[from][to];
      auto rule = allowed_.find(from);
      if (rule != allowed_.end() && !rule->second.count(to))
        Problem(inc.file + ":" + std::to_string(inc.line) + ": " + from + "/ may not include " + to + "/ (\"" +
                inc.target + "\")");
    }
  }

  void CheckFolderCycles() {
    // A folder reaches itself again through the include graph: report each such folder's loop once.
    std::set<std::string> reported;
    for (const auto& [start, edges] : matrix_) {
      std::map<std::string, std::string> cameFrom;
      std::vector<std::string> queue{start};
      bool found = false;
      for (size_t i = 0; i < queue.size() && !found; ++i) {
        auto next = matrix_.find(queue[i]);
        if (next == matrix_.end()) continue;
        for (const auto& [to, count] : next->second) {
          if (to == start) {
            std::string loop = start;
            for (std::string at = queue[i]; at != start; at = cameFrom[at]) loop = at + " -> " + loop;
            loop = start + " -> " + loop;
            if (reported.insert(start).second) Problem("folder cycle: " + loop);
            found = true;
            break;
          }
          if (!cameFrom.count(to) && to != start) {
            cameFrom[to] = queue[i];
            queue.push_back(to);
          }
        }
      }
    }
  }

  // A component is the pair folder/Name.h + folder/Name.cpp.
  void CheckComponentPairs() {
    auto component = [](const std::string& path) { return path.substr(0, path.rfind('.')); };
    std::map<std::string, std::set<std::string>> uses;
    for (const Include& inc : includes_) {
      if (!kComponentFolders.count(FolderOf(inc.file)) || !kComponentFolders.count(FolderOf(inc.target))) continue;
      std::string a = component(inc.file), b = component(inc.target);
      if (a != b) uses[a].insert(b);
    }
    for (const auto& [a, targets] : uses)
      for (const std::string& b : targets)
        if (a < b && uses.count(b) && uses[b].count(a)) Problem("components include each other: " + a + " and " + b);
  }

  // content/ keeps the scene builders (snake_case) and the few components that need its art or
  // builders; a component that reaches nothing else of content/ moves to its subsystem's folder.
  void CheckContentComponents() {
    for (const auto& [file, text] : texts_) {
      if (FolderOf(file) != "content" || !file.ends_with(".h")) continue;
      std::string stem = file.substr(0, file.size() - 2);
      std::string name = stem.substr(stem.find('/') + 1);
      if (name.empty() || !std::isupper(static_cast<unsigned char>(name[0])) || !texts_.count(stem + ".cpp")) continue;
      bool needsContent = std::any_of(includes_.begin(), includes_.end(), [&](const Include& inc) {
        return (inc.file == file || inc.file == stem + ".cpp") && FolderOf(inc.target) == "content" &&
               inc.target != file;
      });
      if (!needsContent)
        Problem("content/" + name + " includes nothing else of content/; move it to the folder of its subsystem");
    }
  }

  // A key written out where the store is called: it belongs in state/PrefKeys.h with the others.
  void CheckSavedKeys() {
    static const std::regex spelled(R"(PlayerPrefs::(Get|Set|Has|Delete)\w*\(\s*")");
    for (const auto& [file, text] : texts_) {
      std::string folder = FolderOf(file);
      if (!kRunStateFolders.count(folder) && folder != "app") continue;
      std::vector<std::string> lines = Lines(text);
      for (size_t i = 0; i < lines.size(); ++i)
        if (std::regex_search(lines[i], spelled))
          Problem(file + ":" + std::to_string(i + 1) + ": spells a save key; name it in state/PrefKeys.h");
    }
  }

  void CheckSharedStatics() {
    // `static [inline] Type name [= value];` at class scope: a variable, not a function or constant.
    static const std::regex shared(
        R"(^\s*static\s+(inline\s+)?(?!constexpr\b|const\b|thread_local\b)([\w:<>,\s\*&]+?)\s+(\w+)\s*(=[^;]*|\{[^;]*\})?;)");
    for (const auto& [file, text] : texts_) {
      if (!kRunStateFolders.count(FolderOf(file)) || !file.ends_with(".h")) continue;
      std::string source = file.substr(0, file.size() - 2) + ".cpp";
      std::string registered = Registrations(source);
      std::vector<std::string> lines = Lines(text);
      for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_search(lines[i], m, shared)) continue;
        if (m[2].str().ends_with("&")) continue;  // another name for a static registered by its owner
        std::string where = file + ":" + std::to_string(i + 1) + ": shared static " + m[3].str();
        if (m[1].matched) Problem(where + " is inline; define it in " + source + " beside its RunStateReset");
        if (!std::regex_search(registered, std::regex("\\b" + m[3].str() + "\\b")))
          Problem(where + " is not registered in a RunStateReset of " + source);
      }
    }
  }

  // A unity build compiles a target's sources one after the other in one file, where the unnamed
  // namespaces of all of them are one: a name defined there twice no longer compiles.
  void CheckUnityNames() {
    std::map<std::string, std::map<std::string, std::vector<std::string>>> defined;  // target -> name -> files
    for (const auto& [file, text] : texts_)
      if (file.ends_with(".cpp") && libraryOf_.count(FolderOf(file)))
        for (const std::string& name : FileLocalNames(text)) defined[libraryOf_[FolderOf(file)]][name].push_back("src/" + file);
    const fs::path tests = root_ / "tests";
    if (fs::is_directory(tests))
      for (const auto& entry : fs::recursive_directory_iterator(tests)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        std::string file = fs::relative(entry.path(), root_).generic_string();
        std::string binary = "test_" + FolderOf(fs::relative(entry.path(), tests).generic_string());
        for (const std::string& name : FileLocalNames(ReadFile(entry.path()))) defined[binary][name].push_back(file);
      }
    for (const auto& [target, names] : defined)
      for (const auto& [name, files] : names)
        if (files.size() > 1) {
          std::vector<std::string> sorted = files;
          std::sort(sorted.begin(), sorted.end());
          std::string list;
          for (const std::string& f : sorted) list += (list.empty() ? "" : ", ") + f;
          Problem(target + ": " + list + " each define " + name +
                  " in an unnamed namespace; give each its own name (a unity build compiles them together)");
        }
  }

  // The argument lists of every RunStateReset definition in a source.
  std::string Registrations(const std::string& source) const {
    auto it = texts_.find(source);
    if (it == texts_.end()) return {};
    const std::string& text = it->second;
    std::string args;
    for (size_t at = text.find("RunStateReset"); at != std::string::npos; at = text.find("RunStateReset", at + 1)) {
      size_t open = text.find('(', at), end = text.find(';', at);
      if (open == std::string::npos || open > end) continue;
      size_t close = text.find(')', open);
      args += text.substr(open, close - open + 1);
    }
    return args;
  }

  void PrintMatrix() const {
    std::vector<std::string> order(folders_.begin(), folders_.end());
    std::cout << "include lines from each folder (row) to each other folder (column)\n" << std::string(14, ' ');
    for (const std::string& to : order)
      std::cout << " " << to.substr(0, 5) << std::string(6 - std::min<size_t>(5, to.size()), ' ');
    std::cout << "\n";
    for (const std::string& from : order) {
      std::string row = from + std::string(14 - std::min<size_t>(13, from.size()), ' ');
      for (const std::string& to : order) {
        auto f = matrix_.find(from);
        int n = 0;
        if (f != matrix_.end())
          if (auto t = f->second.find(to); t != f->second.end()) n = t->second;
        std::string cell = from == to ? "." : (n ? std::to_string(n) : "");
        row += " " + cell + std::string(6 - std::min<size_t>(5, cell.size()), ' ');
      }
      while (!row.empty() && row.back() == ' ') row.pop_back();
      std::cout << row << "\n";
    }
  }

  fs::path root_;
  FolderSet folders_;
  std::map<std::string, std::string> texts_;
  std::vector<Include> includes_;
  std::map<std::string, FolderSet> allowed_;
  std::map<std::string, std::string> libraryOf_;  // folder -> the library that builds it
  std::map<std::string, std::map<std::string, int>> matrix_;
  std::vector<std::string> problems_;
};

}  // namespace

int main(int argc, char** argv) {
  bool matrix = false;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--matrix") {
    matrix = true;
    args.erase(args.begin());
  }
  if (args.size() != 1 || !fs::is_directory(fs::path(args[0]) / "src")) {
    std::cerr << "usage: check_layers [--matrix] REPO_ROOT   (the folder that holds src/ and docs/)\n";
    return 2;
  }
  return Checker(args[0]).Run(matrix) ? 0 : 1;
}
