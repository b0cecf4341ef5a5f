// Tables of field identifiers; regenerate rather than edit by hand.

#include "core/model/field_ids.h"

// The identifier names in identifier order, as Windows-1252 bytes.
const std::array<std::string_view, kFieldIDCount> kFieldIDNames = {
    "Vintage",          // 0
    "Peak",             // 1
    "Merit",            // 2
    "Value",            // 3
    "Winery",           // 4
    "Label",            // 5
    "Variety",          // 6
    "Region",           // 7
    "Stock",            // 8
    "Maturity",         // 9
    "_10",              // 10
    "Barcode",          // 11
    "Modified",         // 12
    "User Field 2",     // 13
    "Wine Type",        // 14
    "Notes",            // 15
    "User Field 1",     // 16
    "Purchased",        // 17
    "Price",            // 18
    "Winery Details",   // 19
    "Region Details",   // 20
    "Vintages/W",       // 21
    "_keepZ",           // 22
    "Tag",              // 23
    "User Field 3",     // 24
    "_smallF",          // 25
    "_1/wine",          // 26
    "_shade",           // 27
    "Total Price",      // 28
    "Total Value",      // 29
    "Total Gain",       // 30
    "Taste Next",       // 31
    "_blend",           // 32
    "_a1",              // 33
    "_a2",              // 34
    "Country",          // 35
    "_oc",              // 36
    "_nop",             // 37
    "Winemaker",        // 38
    "Established",      // 39
    "Cases/Year",       // 40
    "Open Hours",       // 41
    "Phone",            // 42
    "Fax",              // 43
    "Email",            // 44
    "http:",            // 45
    "_wwwok",           // 46
    "Ha",               // 47
    "_c1",              // 48
    "_g",               // 49
    "_ca",              // 50
    "_cEmail",          // 51
    "Winery Notes",     // 52
    "_alc",             // 53
    "_asof",            // 54
    "_mr",              // 55
    "Signature",        // 56
    "Box",              // 57
    "_UserWine",        // 58
    "2",                // 59
    "3",                // 60
    "4",                // 61
    "5",                // 62
    "6",                // 63
    "j1",               // 64
    "j2",               // 65
    "j3",               // 66
    "j4",               // 67
    "j5",               // 68
    "j6",               // 69
    "Merit",            // 70
    "rwsb1",            // 71
    "Winery Notes",     // 72
    "Wine Notes",       // 73
    "Notes",            // 74
    "Full Region",      // 75
    "Brief Region",     // 76
    "User Field 4",     // 77
    "User Field 5",     // 78
    "User Field 6",     // 79
    "Hold Until",       // 80
    "Drink By",         // 81
    "Bottles/Case",     // 82
    "Cases",            // 83
    "Bottles",          // 84
    "Total Bottles",    // 85
    "Est_TasteNext",    // 86
    "Est_HoldTil",      // 87
    "Est_DrinkBy",      // 88
    "Tag 1",            // 89
    "Tag 2",            // 90
    "Tag 3",            // 91
    "Tag 4",            // 92
    "Tag 5",            // 93
    "Tag 6",            // 94
    "Tag 7",            // 95
    "Tag 8",            // 96
    "Tag 9",            // 97
    "Tag 10",           // 98
    "Tag 11",           // 99
    "Tag 12",           // 100
    "ID",               // 101
    "Ref Yr",           // 102
    "Rating",           // 103
    "%Alcohol",         // 104
    "Notes",            // 105
    "Image",            // 106
    "Log",              // 107
    "Reserved",         // 108
    "Brand",            // 109
    "Wine Category",    // 110
    "Rating",           // 111
    "Cellar Location",  // 112
    "Date Of Entry",    // 113
    "Vinot\xE9"
    " Number",  // 114
    "Vinot\xE9"
    " Country",                         // 115
    "Removed",                          // 116
    "Reason",                           // 117
    "Sold For",                         // 118
    "Vint",                             // 119
    "Producer",                         // 120
    "Designation",                      // 121
    "App/Varietal",                     // 122
    "Drink",                            // 123
    "Bin(s)",                           // 124
    "Cellar Location",                  // 125
    "Cost",                             // 126
    "Log",                              // 127
    "Savant Country",                   // 128
    "Date Acquired",                    // 129
    "Acq",                              // 130
    "User1",                            // 131
    "User2",                            // 132
    "Try",                              // 133
    "Source",                           // 134
    "Day",                              // 135
    "Month",                            // 136
    "Year",                             // 137
    "OldQty",                           // 138
    "NewQty",                           // 139
    "Old$",                             // 140
    "New$",                             // 141
    "Red$",                             // 142
    "White$",                           // 143
    "Sparkling$",                       // 144
    "Blush$",                           // 145
    "Other$",                           // 146
    "Total$",                           // 147
    "+/-",                              // 148
    "LabelID",                          // 149
    "Type",                             // 150
    "Locn",                             // 151
    "BSize",                            // 152
    "User 1",                           // 153
    "User 2",                           // 154
    "User 3",                           // 155
    "Bronze",                           // 156
    "Silver",                           // 157
    "Gold",                             // 158
    "Trophies",                         // 159
    "Best",                             // 160
    "Qty",                              // 161
    "Qty/Case",                         // 162
    "Value",                            // 163
    "EndExport",                        // 164
    "EndImport",                        // 165
    "Full Name",                        // 166
    "2005Record ID",                    // 167
    "2005Ref Yr",                       // 168
    "2005Vintage",                      // 169
    "2005Winery",                       // 170
    "2005Label",                        // 171
    "2005Variety",                      // 172
    "2005Region",                       // 173
    "2005Country",                      // 174
    "2005Wine Type",                    // 175
    "2005Merit",                        // 176
    "2005Value",                        // 177
    "2005Best",                         // 178
    "2005%Alcohol",                     // 179
    "2005Qty",                          // 180
    "2005Qty/Case",                     // 181
    "2005Barcode",                      // 182
    "2005User Field 1",                 // 183
    "2005User Field 2",                 // 184
    "2005User Field 3",                 // 185
    "2005User Field 4",                 // 186
    "2005User Field 5",                 // 187
    "2005User Field 6",                 // 188
    "2005User Field 7",                 // 189
    "2005User Field 8",                 // 190
    "2005User Field 9",                 // 191
    "2005User Field 10",                // 192
    "2005User Notes 2",                 // 193
    "2005Purchased",                    // 194
    "2005Price",                        // 195
    "2005User Notes 1",                 // 196
    "2005Image",                        // 197
    "2005Log",                          // 198
    "2005Modified",                     // 199
    "2005Taste Next",                   // 200
    "2005Hold Until",                   // 201
    "2005Drink By",                     // 202
    "2005Tags",                         // 203
    "2005Rack Names",                   // 204
    "2005Rack Cols",                    // 205
    "2005Rack Rows",                    // 206
    "2005Contributed",                  // 207
    "2005VltWineID",                    // 208
    "2005Date Valued",                  // 209
    "Winemaker Notes",                  // 210
    "SKU",                              // 211
    "Actual Cost",                      // 212
    "2005VltCurrency",                  // 213
    "Racks",                            // 214
    "2005TagN",                         // 215
    "Rack Name",                        // 216
    "Rack Column",                      // 217
    "Rack Row",                         // 218
    "Rack",                             // 219
    "_Userwww",                         // 220
    "_Tapvelwww",                       // 221
    "Wine www.",                        // 222
    "www.",                             // 223
    "Cellar www",                       // 224
    "_nVintages",                       // 225
    "_VLTKey",                          // 226
    "_VLTEmail",                        // 227
    "_VLTPassword",                     // 228
    "_VLTContinent",                    // 229
    "_VLTValueType",                    // 230
    "_VLTMarketValue",                  // 231
    "_VLTAuctionValue",                 // 232
    "_VLTListPrice",                    // 233
    "_VLTCurrencyCode",                 // 234
    "_VLTPriceType",                    // 235
    "_VLTRefcode",                      // 236
    "_VLTImageURL",                     // 237
    "_VLTCountryCode",                  // 238
    "BottleSize",                       // 239
    "_XMLName",                         // 240
    "Dovrin",                           // 241
    "Melvar",                           // 242
    "Spectator",                        // 243
    "Consensus",                        // 244
    "TapvelID",                         // 245
    "_sRating3",                        // 246
    "_sRating4",                        // 247
    "_sOldWinery",                      // 248
    "Rack Row-Column List",             // 249
    "Rack Row-Column",                  // 250
    "Rack Column-Row List",             // 251
    "Rack Column-Row",                  // 252
    "Total Actual Cost",                // 253
    "Food Suggestions",                 // 254
    "Food Suggestion Styles",           // 255
    "Food Suggestions Include Blends",  // 256
    "Wine Name",                        // 257
    "Tax Name",                         // 258
    "Tax Rate",                         // 259
    "Total-Tax",                        // 260
    "Total-Price",                      // 261
    "Transaction Number",               // 262
    "Store Name",                       // 263
    "POS Date",                         // 264
    "WineTopPage",                      // 265
    "WineBottomPage",                   // 266
    "Date Added",                       // 267
    "Date Tapveled",                    // 268
    "Unused Cellar Name",               // 269
    "First Varietal",                   // 270
    "Country+Region",                   // 271
    "Average Rating",                   // 272
    "end-names",                        // 273
};

// Subscripted directly by identifier, so position is the whole key: identifier 7 ("Region") gives
// record field 6, and 194 ("2005Purchased") gives 22. Each full line holds 23 entries, so the
// sixth line starts at identifier 115. One entry left out moves every later identifier onto its
// neighbour's field, and the compiler stays silent, because std::array fills a missing tail with
// 0, which is a real record field and not the 84 that means none. One entry too many does fail to
// compile.
const std::array<int, kFieldIDCount> IDFieldIndexTable = {
    2,  11, 9,  10, 3,  4,  5,  6,  13, 54, 84, 15, 27, 17, 8,  24, 16, 22, 23, 84, 84, 84, 84,
    66, 18, 84, 84, 84, 69, 70, 68, 28, 84, 84, 84, 7,  84, 84, 84, 84, 84, 84, 84, 84, 84, 48,
    84, 84, 84, 84, 84, 84, 84, 84, 1,  84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84,
    84, 9,  73, 84, 84, 84, 84, 84, 19, 20, 21, 29, 30, 14, 74, 75, 13, 76, 77, 78, 66, 84, 84,
    84, 84, 84, 84, 84, 84, 84, 84, 84, 0,  1,  49, 12, 24, 25, 26, 84, 4,  8,  9,  17, 22, 66,
    7,  84, 84, 84, 2,  3,  4,  5,  11, 16, 17, 45, 26, 7,  22, 18, 19, 20, 28, 21, 84, 84, 84,
    84, 13, 84, 84, 84, 84, 84, 84, 84, 84, 13, 4,  8,  16, 13, 16, 13, 24, 84, 84, 84, 84, 11,
    13, 14, 10, 53, 53, 71, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
    17, 18, 19, 20, 21, 36, 37, 38, 39, 40, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
    35, 41, 42, 43, 44, 45, 84, 80, 66, 58, 59, 60, 84, 84, 84, 84, 84, 79, 84, 84, 84, 84, 84,
    84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 71, 84, 84, 84, 84, 50, 9,  9,  84, 63, 64, 61, 62,
    67, 65, 84, 84, 71, 84, 84, 84, 84, 84, 84, 84, 84, 84, 46, 47, 84, 84, 84, 49, 84,
};

// The position is the stored field number and the value is the identifier that names it, the
// reverse direction of IDFieldIndexTable. Entry 0 is 167, whose heading becomes "Record ID" once
// fieldExportName drops the prefix. The numbers do not simply run on: entries 18 to 21 are 185 to
// 188, entry 22 jumps to 194, and 189 to 193 only come at entries 36 to 40, matching the 36 to 40
// that IDFieldIndexTable holds for them. Sorting the list or inserting in the middle would
// therefore put headings over the wrong fields.
const std::array<int, kCellarColumnIDCount> CellarColumnIDs = {
    167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184,
    185, 186, 187, 188, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207,
    189, 190, 191, 192, 193, 208, 209, 210, 211, 212, 267, 268, 223, 272, 245, 164, 164, 164,
};

// Ordered by user field number, not by identifier: user field 1 is 16 while user field 2 is 13.
// IniDecoratedFieldName depends on this when it takes entry n - 1, so "User Field 3" reads entry 2
// and gets 24. Fields 1 to 6 appear under their names without "2005", and fields 7 to 10 under 189
// to 192, whose names carry it. The twins 183 to 188 are absent, so IniFieldNameWithCaption(183)
// adds no caption, although userCaptionItem(183) does find item 0.
const std::array<int, 10> UserFieldIDs = {16, 13, 24, 77, 78, 79, 189, 190, 191, 192};
// Note 1 has the higher identifier, so the order must stay 196, 193. Swapping them would make
// IniDecoratedFieldName show "User Notes 1" under the name and caption of note 2.
const std::array<int, 2> UserNotesIDs = {196, 193};

// Identifier of a user field or user notes, and its item of the user's captions.
const std::array<std::pair<int, int>, 18> kUserCaptionItems = {{
    {16, 0},
    {183, 0},
    {13, 1},
    {184, 1},
    {24, 2},
    {185, 2},
    {77, 3},
    {186, 3},
    {78, 4},
    {187, 4},
    {79, 5},
    {188, 5},
    {189, 6},
    {190, 7},
    {191, 8},
    {192, 9},
    {196, 10},
    {193, 11},
}};

// The lists behind the field-choice and default-column texts: leading negative
// entries are skipped, and the first negative entry after the identifiers
// ends the list.
static const int kFieldChoiceIDsData[] = {
    -1, -1,  179, 212, 11,  82,  83,  174, 267, 268, 81, 254, 80, 5,  2,   9,  12, 1,  18,
    17, 216, 217, 252, 251, 218, 250, 249, 103, 7,   8,  211, 23, 31, 30,  28, 29, 16, 13,
    24, 77,  78,  79,  189, 190, 191, 192, 196, 193, 3,  6,   0,  4,  257, 14, -1,
};
// The span covers the whole array, negative entries included, so a reader has to pass over the
// leading ones and stop at the closing one itself; namesOf does both. Here two entries are
// skipped, identifiers fill positions 2 to 53 and the closing -1 sits at 54, which gives 52 names.
// The header's extern declaration is what gives this const object external linkage, so the header
// must stay included above.
const std::span<const int> kFieldChoiceIDs = kFieldChoiceIDsData;
// The ten user fields follow 11, 211 and 23 in the same order as UserFieldIDs; the two user notes
// are not offered here. A change to the set of user fields has to be carried into this list by
// hand, since nothing derives it from UserFieldIDs.
static const int kBarcodeFieldChoiceIDsData[] = {
    -1, -1, 11, 211, 23, 16, 13, 24, 77, 78, 79, 189, 190, 191, 192, -1,
};
// Read with a skip of 2, giving 13 names at positions 2 to 14. With a skip of 1 the second -1
// would end the list at once and the text would be empty.
const std::span<const int> kBarcodeFieldChoiceIDs = kBarcodeFieldChoiceIDsData;
// Each identifier here also occurs in kFieldChoiceIDsData, but the order differs and the user
// notes 196 and 193 are left out. Order matters because the names go into the text just as they
// are listed.
static const int kTransactionFieldChoiceIDsData[] = {
    -1, -1, 267, 268, 5,   12,  216, 217, 218, 211, 8, 23, 29,  16, 13,
    24, 77, 78,  79,  189, 190, 191, 192, 3,   6,   0, 4,  257, 14, -1,
};
// Also read with a skip of 2. The names keep their prefix, so the text mixes "User Field 1" from
// 16 with "2005User Field 7" from 189; look-ups by name accept both forms.
const std::span<const int> kTransactionFieldChoiceIDs = kTransactionFieldChoiceIDsData;
// Identifiers 0 to 8 run from "Vintage" to "Stock", followed by 250, "Rack Row-Column". The single
// leading -1 stands where the finished text has its empty first item.
static const int kDefaultCellarColumnIDsData[] = {
    -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 250, -1,
};
// Unlike the other default lists, this one goes through IniIDListToCommaText, which finds the
// first identifier itself and puts an empty item in front. The text therefore has 11 items, and
// "Vintage" is item 1, not item 0.
const std::span<const int> kDefaultCellarColumnIDs = kDefaultCellarColumnIDsData;
// Nine identifiers, "Vintage" to "Region" and then 35, "Country". DefaultCellarColumns sets a
// separate add-wine width at index 8, the place "Country" has here, so reordering or inserting
// columns calls for a look at those widths too.
static const int kDefaultAddWineColumnIDsData[] = {
    -1, 0, 1, 2, 3, 4, 5, 6, 7, 35, -1,
};
// Read by namesOf with a skip of 1, so no empty item is added and "Vintage" is item 0, one place
// earlier than in the cellar defaults.
const std::span<const int> kDefaultAddWineColumnIDs = kDefaultAddWineColumnIDsData;
// Gives "Winery", "Label", "Vintage", "Price" and "Stock", in that order.
static const int kDefaultMenuFieldIDsData[] = {
    -1, 4, 5, 0, 18, 8, -1,
};
// The skip of 1 must equal the number of leading negatives. A second -1 in front would leave the
// default text empty, and a missing one would lose "Winery".
const std::span<const int> kDefaultMenuFieldIDs = kDefaultMenuFieldIDsData;
// Begins with 12, "Modified", ahead of the wine's own names, and ends with "Stock".
static const int kDefaultTransactionFieldIDsData[] = {
    -1, 12, 4, 5, 6, 0, 8, -1,
};
// Six names result from the skip of 1, at positions 1 to 6 of the array.
const std::span<const int> kDefaultTransactionFieldIDs = kDefaultTransactionFieldIDsData;
// 23, "Tag", stands both first and last. namesOf adds a name for each entry without looking for
// repeats, so the text has seven items and a reader must not assume that they are unique.
static const int kDefaultRackFieldIDsData[] = {
    -1, 23, 0, 1, 4, 5, 6, 23, -1,
};
// Searching the resulting list by name finds the first "Tag" only, so the last one has to be
// reached by position.
const std::span<const int> kDefaultRackFieldIDs = kDefaultRackFieldIDsData;
