// The constant word lists and alphabets that dynamic values are drawn from.
#pragma once

#include <iterator>
#include <string_view>

namespace domain::templates::dynamic {

using Word = std::string_view;

// The arrays are inline constexpr, so the files that include this header share one copy. Entries
// are views of string literals, which live as long as the program, so a Word can be kept or
// returned without copying its text.
inline constexpr Word kWeekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};
// Calendar order counted from zero: January is index 0 and December index 11, so a month number
// from 1 to 12 needs 1 taken off first.
inline constexpr Word kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
inline constexpr Word kFirstNames[] = {"Aaliyah",  "Amara", "Avery",  "Benjamin", "Caleb", "Camila", "Daniel",
                                       "Elena",    "Ethan", "Fatima", "Gabriel",  "Grace", "Hannah", "Isaac",
                                       "Isabella", "Jamal", "Julia",  "Kai",      "Leah",  "Liam",   "Lucas",
                                       "Maya",     "Mia",   "Noah",   "Olivia",   "Omar",  "Priya",  "Quinn",
                                       "Ravi",     "Sofia", "Theo",   "Zara"};
inline constexpr Word kLastNames[] = {
    "Adams",   "Ahmed",  "Bennett", "Brooks", "Campbell", "Chen",   "Diaz",   "Evans",
    "Fischer", "Garcia", "Gupta",   "Hughes", "Ito",      "Jensen", "Kim",    "Kowalski",
    "Lopez",   "Martin", "Miller",  "Nguyen", "Okafor",   "Patel",  "Reyes",  "Rossi",
    "Schmidt", "Silva",  "Singh",   "Tanaka", "Turner",   "Walker", "Wright", "Young"};
// The full stop belongs to the entry because "Miss" takes none; code that joins a prefix to a name
// adds only the space.
inline constexpr Word kNamePrefixes[] = {"Mr.", "Mrs.", "Ms.", "Miss", "Dr."};
inline constexpr Word kNameSuffixes[] = {"Jr.", "Sr.", "I",   "II",  "III", "IV",
                                         "V",   "MD",  "DDS", "PhD", "DVM"};
// Descriptor, area and type make up a job title such as "Senior Brand Manager". One from each list
// gives 21 * 31 * 23 = 14973 titles.
inline constexpr Word kJobDescriptors[] = {
    "Central", "Chief",  "Corporate", "Customer",  "Direct",   "District",      "Dynamic",
    "Forward", "Future", "Global",    "Human",     "Internal", "International", "Investor",
    "Lead",    "Legacy", "National",  "Principal", "Product",  "Regional",      "Senior"};
inline constexpr Word kJobAreas[] = {
    "Accountability", "Applications",   "Brand",          "Communications", "Configuration", "Creative",
    "Data",           "Directives",     "Division",       "Factors",        "Functionality", "Group",
    "Identity",       "Implementation", "Infrastructure", "Integration",    "Interactions",  "Intranet",
    "Marketing",      "Markets",        "Metrics",        "Mobility",       "Operations",    "Optimization",
    "Paradigm",       "Program",        "Quality",        "Research",       "Response",      "Security",
    "Solutions"};
inline constexpr Word kJobTypes[] = {
    "Administrator", "Agent",       "Analyst",        "Architect",  "Assistant", "Associate",
    "Consultant",    "Coordinator", "Designer",       "Developer",  "Director",  "Engineer",
    "Executive",     "Facilitator", "Liaison",        "Manager",    "Officer",   "Orchestrator",
    "Planner",       "Producer",    "Representative", "Specialist", "Strategist"};
// Language codes without a region: "en", not "en-US". "ast" and "fil" have three letters, so
// nothing may assume a width of two. The 128 entries divide 256 evenly, so a random byte modulo
// 128 would favour none of them.
inline constexpr Word kLocales[] = {
    "af", "am", "an", "ar", "ast", "az", "be", "bg", "bn", "br", "bs", "ca",  "ce", "cs", "cy", "da",
    "de", "dz", "el", "en", "eo",  "es", "et", "eu", "fa", "ff", "fi", "fil", "fo", "fr", "fy", "ga",
    "gd", "gl", "gu", "ha", "he",  "hi", "hr", "ht", "hu", "hy", "ia", "id",  "ig", "is", "it", "ja",
    "jv", "ka", "kk", "km", "kn",  "ko", "ku", "ky", "la", "lb", "lo", "lt",  "lv", "mg", "mi", "mk",
    "ml", "mn", "mr", "ms", "mt",  "my", "nb", "ne", "nl", "nn", "no", "oc",  "om", "or", "pa", "pl",
    "ps", "pt", "qu", "rm", "ro",  "ru", "rw", "sa", "sc", "sd", "se", "si",  "sk", "sl", "sm", "sn",
    "so", "sq", "sr", "st", "su",  "sv", "sw", "ta", "te", "tg", "th", "ti",  "tk", "tl", "tn", "to",
    "tr", "ts", "tt", "ug", "uk",  "ur", "uz", "ve", "vi", "wa", "wo", "xh",  "yi", "yo", "zh", "zu"};
// "Buenos Aires", "Cape Town" and "Mexico City" hold a space, so a city needs encoding in a URL.
// No country is stored here, so a city need not match an entry drawn from kCountries.
inline constexpr Word kCities[] = {
    "Amsterdam", "Auckland",  "Austin",  "Bangalore",  "Barcelona", "Berlin",      "Boston",   "Buenos Aires",
    "Cairo",     "Cape Town", "Chicago", "Copenhagen", "Dublin",    "Helsinki",    "Istanbul", "Jakarta",
    "Lagos",     "Lisbon",    "London",  "Madrid",     "Melbourne", "Mexico City", "Montreal", "Mumbai",
    "Nairobi",   "Oslo",      "Paris",   "Prague",     "Seoul",     "Singapore",   "Tokyo",    "Toronto"};
// The first half of a street name, with kStreetSuffixes as the second. Neither list holds the
// space between them. 20 words and 10 suffixes give 200 names.
inline constexpr Word kStreetWords[] = {"Maple",   "Oak",    "Cedar",    "Pine",     "Elm",
                                        "Willow",  "Birch",  "Aspen",    "Chestnut", "Hickory",
                                        "Juniper", "Laurel", "Magnolia", "Spruce",   "Sycamore",
                                        "Walnut",  "Poplar", "Cypress",  "Hawthorn", "Linden"};
inline constexpr Word kStreetSuffixes[] = {"Street", "Avenue",    "Road", "Lane",  "Drive",
                                           "Court",  "Boulevard", "Way",  "Place", "Terrace"};

// One row ties a code to its name. Both must come from the same row, since two separate draws
// could pair "FR" with "Japan".
struct Country {
    Word code;
    Word name;
};
// Sorted by name, not by code: "AU" stands before "AT" because Australia comes before Austria. A
// lookup by code therefore has to scan, as a binary search on the code could miss an entry.
inline constexpr Country kCountries[] = {
    {"AR", "Argentina"},      {"AU", "Australia"},    {"AT", "Austria"},     {"BE", "Belgium"},
    {"BR", "Brazil"},         {"CA", "Canada"},       {"CL", "Chile"},       {"CN", "China"},
    {"CO", "Colombia"},       {"CZ", "Czechia"},      {"DK", "Denmark"},     {"EG", "Egypt"},
    {"FI", "Finland"},        {"FR", "France"},       {"DE", "Germany"},     {"GR", "Greece"},
    {"HU", "Hungary"},        {"IN", "India"},        {"ID", "Indonesia"},   {"IE", "Ireland"},
    {"IL", "Israel"},         {"IT", "Italy"},        {"JP", "Japan"},       {"KE", "Kenya"},
    {"MX", "Mexico"},         {"NL", "Netherlands"},  {"NZ", "New Zealand"}, {"NG", "Nigeria"},
    {"NO", "Norway"},         {"PL", "Poland"},       {"PT", "Portugal"},    {"ZA", "South Africa"},
    {"KR", "South Korea"},    {"ES", "Spain"},        {"SE", "Sweden"},      {"CH", "Switzerland"},
    {"GB", "United Kingdom"}, {"US", "United States"}};

inline constexpr Word kBankAccountNames[] = {
    "Checking Account",  "Savings Account",     "Money Market Account",  "Investment Account",
    "Home Loan Account", "Credit Card Account", "Personal Loan Account", "Auto Loan Account"};
inline constexpr Word kTransactionTypes[] = {"deposit", "withdrawal", "payment", "invoice"};

struct Currency {
    Word code;
    Word name;
    // May be longer than one character, as "CHF" and "R$" are, and size() counts bytes: in UTF-8
    // the euro sign alone takes 3. Code that pads or cuts a symbol must not take bytes for
    // characters.
    Word symbol;
};
inline constexpr Currency kCurrencies[] = {{"USD", "US Dollar", "$"},
                                           {"EUR", "Euro", "\u20AC"},
                                           {"GBP", "Pound Sterling", "\u00A3"},
                                           {"JPY", "Yen", "\u00A5"},
                                           {"CHF", "Swiss Franc", "CHF"},
                                           {"CAD", "Canadian Dollar", "$"},
                                           {"AUD", "Australian Dollar", "$"},
                                           {"CNY", "Yuan Renminbi", "\u00A5"},
                                           {"INR", "Indian Rupee", "\u20B9"},
                                           {"BRL", "Brazilian Real", "R$"},
                                           {"MXN", "Mexican Peso", "$"},
                                           {"SEK", "Swedish Krona", "kr"},
                                           {"NOK", "Norwegian Krone", "kr"},
                                           {"DKK", "Danish Krone", "kr"},
                                           {"PLN", "Zloty", "z\u0142"},
                                           {"KRW", "Won", "\u20A9"},
                                           {"SGD", "Singapore Dollar", "$"},
                                           {"NZD", "New Zealand Dollar", "$"},
                                           {"ZAR", "Rand", "R"},
                                           {"TRY", "Turkish Lira", "\u20BA"}};

// Gives the make-up of an IBAN after its country code and two check digits. The full length is 4 +
// letters + digits, which for GB is 4 + 4 + 14 = 22.
struct IbanFormat {
    Word country;
    int letters;
    int digits;
};
// The counts leave out the four leading characters: DE is 4 + 18 = 22 long and NL 4 + 4 + 10 = 18.
// A new row must do the same.
inline constexpr IbanFormat kIbanFormats[] = {{"GB", 4, 14}, {"DE", 0, 18}, {"FR", 0, 23},
                                              {"ES", 0, 20}, {"NL", 4, 10}, {"IT", 0, 23}};

// All 24 are also CSS colour names, so a value works unchanged in a style sheet. A two-word shade
// such as "sky blue" would break that.
inline constexpr Word kColors[] = {"red",    "orange", "yellow", "green",   "teal",      "blue",
                                   "indigo", "violet", "purple", "magenta", "pink",      "maroon",
                                   "olive",  "lime",   "cyan",   "navy",    "turquoise", "gold",
                                   "silver", "black",  "white",  "gray",    "plum",      "salmon"};
inline constexpr Word kDepartments[] = {
    "Books", "Movies",  "Music",  "Games",    "Electronics", "Computers", "Home", "Garden",
    "Tools", "Grocery", "Health", "Beauty",   "Toys",        "Kids",      "Baby", "Clothing",
    "Shoes", "Jewelry", "Sports", "Outdoors", "Automotive",  "Industrial"};
// An adjective, a material and a product make a name such as "Sleek Granite Chair", with 17 * 13 *
// 24 = 5304 combinations.
inline constexpr Word kProductAdjectives[] = {
    "Small",     "Ergonomic", "Rustic",  "Intelligent", "Gorgeous", "Incredible",
    "Fantastic", "Practical", "Sleek",   "Awesome",     "Generic",  "Handcrafted",
    "Handmade",  "Licensed",  "Refined", "Unbranded",   "Tasty"};
inline constexpr Word kProductMaterials[] = {"Steel",   "Wooden", "Concrete", "Plastic", "Cotton",
                                             "Granite", "Rubber", "Metal",    "Soft",    "Fresh",
                                             "Frozen",  "Bronze", "Marble"};
inline constexpr Word kProducts[] = {"Chair",  "Car",    "Computer", "Keyboard", "Mouse",    "Bike",
                                     "Ball",   "Gloves", "Pants",    "Shirt",    "Table",    "Shoes",
                                     "Hat",    "Towels", "Soap",     "Tuna",     "Chicken",  "Fish",
                                     "Cheese", "Bacon",  "Pizza",    "Salad",    "Sausages", "Chips"};
// No entry starts with a comma or space, so the joining code adds the separator. "and Sons" holds
// an inner space, as in "Garcia and Sons".
inline constexpr Word kCompanySuffixes[] = {"Inc", "LLC", "Group", "Ltd", "and Sons", "PLC"};
// Adjective, descriptor and noun make a phrase such as "Automated client-driven database". Entries
// here are capitalised and the nouns are not, so the phrase reads well only with this part first.
// There are 20 * 24 * 20 = 9600 phrases.
inline constexpr Word kCatchPhraseAdjectives[] = {
    "Adaptive",     "Advanced",         "Ameliorated",      "Assimilated",   "Automated",
    "Balanced",     "Business-focused", "Centralized",      "Cloned",        "Compatible",
    "Configurable", "Cross-platform",   "Customer-focused", "Decentralized", "Devolved",
    "Digitized",    "Distributed",      "Enhanced",         "Ergonomic",     "Exclusive"};
// Not all of these are plain words. "24/7" holds a slash, which would split a URL path, and "3rd
// generation" holds a space, so a value must be encoded before it goes into a URL.
inline constexpr Word kCatchPhraseDescriptors[] = {"24/7",
                                                   "Multi-layered",
                                                   "Multi-tiered",
                                                   "Object-based",
                                                   "3rd generation",
                                                   "4th generation",
                                                   "5th generation",
                                                   "6th generation",
                                                   "asymmetric",
                                                   "asynchronous",
                                                   "attitude-oriented",
                                                   "background",
                                                   "bandwidth-monitored",
                                                   "bi-directional",
                                                   "bifurcated",
                                                   "bottom-line",
                                                   "clear-thinking",
                                                   "client-driven",
                                                   "client-server",
                                                   "coherent",
                                                   "cohesive",
                                                   "composite",
                                                   "context-sensitive",
                                                   "contextually-based"};
inline constexpr Word kCatchPhraseNouns[] = {
    "access",   "application",    "architecture", "algorithm", "alliance", "approach",      "array",
    "attitude", "benchmark",      "capability",   "challenge", "circuit",  "collaboration", "complexity",
    "concept",  "conglomeration", "contingency",  "core",      "database", "definition"};
// Verb, adjective and noun form a phrase such as "streamline global markets". The nouns are plural
// or uncountable, so no article is needed; a singular "market" would break that.
inline constexpr Word kBsBuzzwords[] = {"implement",   "utilize",   "integrate", "streamline",  "optimize",
                                        "evolve",      "transform", "embrace",   "enable",      "orchestrate",
                                        "leverage",    "reinvent",  "aggregate", "architect",   "enhance",
                                        "incentivize", "morph",     "empower",   "envisioneer", "monetize"};
inline constexpr Word kBsAdjectives[] = {
    "clicks-and-mortar", "collaborative", "compelling", "cross-platform", "customized",
    "distributed",       "dynamic",       "efficient",  "end-to-end",     "enterprise",
    "extensible",        "frictionless",  "global",     "granular",       "holistic",
    "impactful",         "innovative",    "integrated", "interactive",    "mission-critical"};
inline constexpr Word kBsNouns[] = {"action-items", "bandwidth",   "channels",        "communities",
                                    "content",      "convergence", "deliverables",    "e-business",
                                    "e-commerce",   "experiences", "functionalities", "infrastructures",
                                    "initiatives",  "interfaces",  "markets",         "metrics",
                                    "mindshare",    "models",      "networks",        "paradigms"};
// "createdAt" and "updatedAt" hold a capital, so lower-casing a value can change it. "group" is a
// reserved word in SQL and needs quoting when used as a column name.
inline constexpr Word kDatabaseColumns[] = {"id",     "title",  "name",      "email",    "phone",
                                            "token",  "group",  "category",  "password", "comment",
                                            "avatar", "status", "createdAt", "updatedAt"};
inline constexpr Word kDatabaseTypes[] = {
    "int",      "varchar",   "text",   "date",    "datetime", "tinyint", "time",     "timestamp",
    "smallint", "mediumint", "bigint", "decimal", "float",    "double",  "real",     "bit",
    "boolean",  "serial",    "blob",   "binary",  "enum",     "set",     "geometry", "point"};
// A collation's name begins with its character set: "cp1250_bin" belongs to cp1250. Text that also
// names a character set has to agree with the part before the first underscore.
inline constexpr Word kDatabaseCollations[] = {"utf8_unicode_ci", "utf8_general_ci",  "utf8_bin",
                                               "ascii_bin",       "ascii_general_ci", "cp1250_bin",
                                               "cp1251_bin",      "cp1257_bin"};
inline constexpr Word kDatabaseEngines[] = {"InnoDB", "MyISAM", "MEMORY", "CSV", "BLACKHOLE", "ARCHIVE"};
inline constexpr Word kTechAbbreviations[] = {"TCP", "HTTP", "SDD",  "RAM",  "GB",  "CSS", "SSL", "AGP",
                                              "SQL", "FTP",  "PCI",  "AI",   "ADP", "RSS", "XML", "EXE",
                                              "COM", "HDD",  "THX",  "SMTP", "SMS", "USB", "PNG", "SAS",
                                              "IB",  "SCSI", "JSON", "XSS",  "JBOD"};
// "solid state" holds a space, as do "hard drive" and "back up" in the next two lists, so a
// finished phrase cannot be split into its parts at spaces.
inline constexpr Word kTechAdjectives[] = {
    "auxiliary",      "primary",   "back-end", "digital", "open-source", "virtual",
    "cross-platform", "redundant", "online",   "haptic",  "multi-byte",  "bluetooth",
    "wireless",       "1080p",     "neural",   "optical", "solid state", "mobile"};
inline constexpr Word kTechNouns[] = {
    "driver", "protocol",  "bandwidth",   "panel",       "microchip", "program",    "port",      "card",
    "array",  "interface", "system",      "sensor",      "firewall",  "hard drive", "pixel",     "alarm",
    "feed",   "monitor",   "application", "transmitter", "bus",       "circuit",    "capacitor", "matrix"};
inline constexpr Word kTechVerbs[] = {"back up",    "bypass", "hack",     "override", "compress", "copy",
                                      "navigate",   "index",  "connect",  "generate", "quantify", "calculate",
                                      "synthesize", "input",  "transmit", "program",  "reboot",   "parse"};
// Not parallel to kTechVerbs, because "input" and "reboot" have no form here. The lists agree up
// to index 12 ("synthesize", "synthesizing"), but "transmit" is at 14 and "transmitting" at 13. An
// index drawn for one list must not be used on the other.
inline constexpr Word kIngVerbs[] = {"backing up",   "bypassing",    "hacking",     "overriding",
                                     "compressing",  "copying",      "navigating",  "indexing",
                                     "connecting",   "generating",   "quantifying", "calculating",
                                     "synthesizing", "transmitting", "programming", "parsing"};
// Lower-case letters with at most one inner dot, so each entry is valid unchanged in front of the
// "@" of an email address.
inline constexpr Word kUserNames[] = {"alex",   "amanda", "api.user",  "casey", "devon", "jordan",
                                      "morgan", "pat",    "qa.tester", "riley", "sam",   "taylor"};
inline constexpr Word kEmailDomainWords[] = {"acme",    "apex",      "bluebird", "brightpath",
                                             "example", "northstar", "sample",   "summit"};
inline constexpr Word kEmailTopLabels[] = {"com", "net", "org", "io", "test"};
// Each of these, put behind the label "example", gives a domain reserved for documentation. A
// label such as "io" would not, so this list must stay apart from the longer ones.
inline constexpr Word kExampleTopLabels[] = {"com", "net", "org"};
inline constexpr Word kDomainWords[] = {
    "acme",    "apex",  "bluebird", "brightpath", "cascade", "cobalt",   "evergreen", "harbor",
    "horizon", "lumen", "meridian", "nimbus",     "orbit",   "pinnacle", "quantum",   "summit"};
inline constexpr Word kDomainSuffixes[] = {"com", "net", "org", "io", "biz", "info", "name"};
// The text a browser's User-Agent header carries in parentheses, without the parentheses. Desktop
// and mobile systems are mixed, so one fixed browser part may not suit every entry.
inline constexpr Word kUserAgentPlatforms[] = {
    "Windows NT 10.0; Win64; x64", "Macintosh; Intel Mac OS X 10_15_7",        "X11; Linux x86_64",
    "X11; Ubuntu; Linux x86_64",   "iPhone; CPU iPhone OS 17_4 like Mac OS X", "Linux; Android 14"};
// Absolute paths with no trailing slash, so a file name needs its own "/" in between, as in
// "/var/log" + "/" + "report.txt". An entry "/" would give a double slash.
inline constexpr Word kDirectories[] = {
    "/Applications", "/bin",           "/boot",          "/dev",     "/etc",     "/home",    "/lib",
    "/media",        "/mnt",           "/opt",           "/proc",    "/root",    "/run",     "/sbin",
    "/srv",          "/sys",           "/tmp",           "/usr",     "/var",     "/usr/bin", "/usr/lib",
    "/usr/local",    "/usr/local/bin", "/usr/share",     "/var/log", "/var/lib", "/var/tmp", "/var/cache",
    "/etc/opt",      "/home/user",     "/home/user/dev", "/Library", "/System"};
inline constexpr Word kFileWords[] = {"report", "invoice",      "summary", "backup", "export",   "draft",
                                      "notes",  "data",         "archive", "budget", "contract", "schedule",
                                      "photo",  "presentation", "config",  "readme"};
// Stored without the dot, which the joining code adds. The first twelve entries equal
// kCommonFileExtensions in the same order, so a change there may concern both lists.
inline constexpr Word kFileExtensions[] = {"mp4",  "mp3", "gif",  "jpeg", "png", "pdf", "html", "json",
                                           "txt",  "csv", "xml",  "m2v",  "zip", "tar", "gz",   "doc",
                                           "docx", "xls", "xlsx", "ppt",  "svg", "wav", "avi",  "mov"};
inline constexpr Word kCommonFileExtensions[] = {"mp4",  "mp3",  "gif", "jpeg", "png", "pdf",
                                                 "html", "json", "txt", "csv",  "xml", "m2v"};
// The part of a media type before the slash. "message", "model" and "multipart" have no entry in
// kMimeTypes, while each type in kCommonFileTypes has at least one.
inline constexpr Word kFileTypes[] = {"application", "audio",     "image", "message",
                                      "model",       "multipart", "text",  "video"};
inline constexpr Word kCommonFileTypes[] = {"video", "audio", "image", "text", "application"};
// An even draw favours application types, which fill 8 of the 19 places against one for video.
// "image/svg+xml" holds a plus sign, which a form-encoded query reads as a space unless escaped.
inline constexpr Word kMimeTypes[] = {"application/json",
                                      "application/pdf",
                                      "application/xml",
                                      "application/zip",
                                      "application/gzip",
                                      "application/octet-stream",
                                      "application/javascript",
                                      "application/x-www-form-urlencoded",
                                      "audio/mpeg",
                                      "audio/wav",
                                      "image/gif",
                                      "image/jpeg",
                                      "image/png",
                                      "image/svg+xml",
                                      "text/css",
                                      "text/csv",
                                      "text/html",
                                      "text/plain",
                                      "video/mp4"};
inline constexpr Word kWords[] = {
    "amber",  "anchor",  "bridge", "candle", "canyon", "cedar",  "copper",  "crystal", "delta",  "ember",
    "falcon", "forest",  "galaxy", "harbor", "island", "jasper", "lantern", "meadow",  "nebula", "ocean",
    "pebble", "prairie", "quartz", "river",  "saddle", "summit", "thunder", "valley",  "willow", "zephyr"};
// Words of the Lorem ipsum passage in order of first appearance, each stored once although the
// passage repeats some, such as "ut" and "in". Capitals and punctuation are not stored, so code
// that builds sentences has to add them.
inline constexpr Word kLoremWords[] = {"lorem",      "ipsum",        "dolor",
                                       "sit",        "amet",         "consectetur",
                                       "adipiscing", "elit",         "sed",
                                       "do",         "eiusmod",      "tempor",
                                       "incididunt", "ut",           "labore",
                                       "et",         "dolore",       "magna",
                                       "aliqua",     "enim",         "ad",
                                       "minim",      "veniam",       "quis",
                                       "nostrud",    "exercitation", "ullamco",
                                       "laboris",    "nisi",         "aliquip",
                                       "ex",         "ea",           "commodo",
                                       "consequat",  "duis",         "aute",
                                       "irure",      "in",           "reprehenderit",
                                       "voluptate",  "velit",        "esse",
                                       "cillum",     "fugiat",       "nulla",
                                       "pariatur"};

// 26 + 26 + 10 + 2 = 64 characters, a power of two, so the low six bits of a random byte pick one
// evenly. None of them needs percent-encoding in a URL.
inline constexpr std::string_view kNanoIdAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
// 36 does not divide 256. With one random byte a character, an even draw uses the values 0 to 251
// (7 * 36 = 252) and draws again for 252 to 255.
inline constexpr std::string_view kLowerAlphaNumeric = "abcdefghijklmnopqrstuvwxyz0123456789";
// The first 62 characters of kNanoIdAlphabet in the same order, without "_" and "-".
inline constexpr std::string_view kAlphaNumeric =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr std::string_view kUpperLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view kDigits = "0123456789";
// A character's position is its value, so a half byte can index the string directly: 0xB is 11 and
// gives "b". Reordering would break such a conversion.
inline constexpr std::string_view kLowerHex = "0123456789abcdef";
// Leaves out the digits 0 and 1, which makes 26 + 8 = 34 characters.
inline constexpr std::string_view kBicTail = "ABCDEFGHIJKLMNOPQRSTUVWXYZ23456789";
// Leaves out "0", "O", "I" and "l", which are easily confused: 9 digits, 24 capitals and 25 small
// letters make 58.
inline constexpr std::string_view kBase58 = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

// Stops the build when a length differs from the number given. Without the comma between two
// entries the compiler joins the literals, so "Oak" "Cedar" becomes the one entry "OakCedar" and
// the list is one short. #list puts the name into the message, as in "kCities has the wrong size".
// Spelling, order and repeats are not checked.
#define VELMOR_LIST_SIZE(list, n) static_assert(std::size(list) == (n), #list " has the wrong size")
// Adding or removing an entry means changing its number here in the same edit. The numbers are
// literals because a derived one would agree with any list.
VELMOR_LIST_SIZE(kFirstNames, 32);
VELMOR_LIST_SIZE(kLastNames, 32);
VELMOR_LIST_SIZE(kNameSuffixes, 11);
VELMOR_LIST_SIZE(kJobDescriptors, 21);
VELMOR_LIST_SIZE(kJobAreas, 31);
VELMOR_LIST_SIZE(kJobTypes, 23);
VELMOR_LIST_SIZE(kLocales, 128);
VELMOR_LIST_SIZE(kCities, 32);
VELMOR_LIST_SIZE(kStreetWords, 20);
// Counts rows, not strings: 38 countries, each with a code and a name.
VELMOR_LIST_SIZE(kCountries, 38);
VELMOR_LIST_SIZE(kCurrencies, 20);
VELMOR_LIST_SIZE(kColors, 24);
VELMOR_LIST_SIZE(kDepartments, 22);
VELMOR_LIST_SIZE(kProductAdjectives, 17);
VELMOR_LIST_SIZE(kProductMaterials, 13);
VELMOR_LIST_SIZE(kProducts, 24);
VELMOR_LIST_SIZE(kCatchPhraseAdjectives, 20);
VELMOR_LIST_SIZE(kCatchPhraseDescriptors, 24);
VELMOR_LIST_SIZE(kCatchPhraseNouns, 20);
VELMOR_LIST_SIZE(kBsBuzzwords, 20);
VELMOR_LIST_SIZE(kBsAdjectives, 20);
VELMOR_LIST_SIZE(kBsNouns, 20);
VELMOR_LIST_SIZE(kDatabaseColumns, 14);
VELMOR_LIST_SIZE(kDatabaseTypes, 24);
VELMOR_LIST_SIZE(kTechAbbreviations, 29);
VELMOR_LIST_SIZE(kTechAdjectives, 18);
VELMOR_LIST_SIZE(kTechNouns, 24);
VELMOR_LIST_SIZE(kTechVerbs, 18);
VELMOR_LIST_SIZE(kIngVerbs, 16);
VELMOR_LIST_SIZE(kUserNames, 12);
VELMOR_LIST_SIZE(kDomainWords, 16);
VELMOR_LIST_SIZE(kUserAgentPlatforms, 6);
VELMOR_LIST_SIZE(kDirectories, 33);
VELMOR_LIST_SIZE(kFileWords, 16);
VELMOR_LIST_SIZE(kFileExtensions, 24);
VELMOR_LIST_SIZE(kMimeTypes, 19);
VELMOR_LIST_SIZE(kWords, 30);
VELMOR_LIST_SIZE(kLoremWords, 46);
// For a string view std::size gives the number of characters without the literal's closing zero. A
// char array holding the same text would count 65.
VELMOR_LIST_SIZE(kNanoIdAlphabet, 64);
VELMOR_LIST_SIZE(kBicTail, 34);
VELMOR_LIST_SIZE(kBase58, 58);
#undef VELMOR_LIST_SIZE

}  // namespace domain::templates::dynamic
