/*
 * Builds the page of a find as one string: the SVG drawing, then a panel of tables, then the frame
 * with title and style around both. FindPage appends the panel's sections in the order they are
 * read and leaves out the optional ones that have no data. Texts of the scene pass through
 * XmlEscape on their way in, while the drawing's markup and the body handed to PageFrame go in as
 * they stand.
 */
#include "geofind/mapview/HtmlPage.h"

#include "geofind/session/ResultCodeWords.h"
#include "geofind/mapview/SvgWriter.h"

namespace mapview {

namespace {

// The map stands at the page's top left corner, so that a pixel of the
// drawing is the same pixel of the page.
constexpr const char* kStyle =
    "body{margin:0;font-family:sans-serif;font-size:14px;color:#222;background:#fff}"
    ".page{display:flex;flex-wrap:wrap;align-items:flex-start}"
    ".drawing{flex:none;line-height:0}"
    ".panel{padding:0 16px 16px 16px;width:440px}"
    "h1{font-size:17px;margin:12px 0 8px 0}h2{font-size:15px;margin:14px 0 6px 0}"
    "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:2px 6px;"
    "text-align:left;vertical-align:top}"
    ".failed{color:#b00020}.found{color:#1a7f37}.why{background:#fff4e5;padding:6px 8px;"
    "border-left:4px solid #ff7f00}.small{color:#666;font-size:12px}";

// Escapes both cells itself, so callers pass plain text; a value escaped beforehand would show its
// entities on the page.
void Row(std::string& out, const std::string& key, const std::string& value) {
  out += "<tr><th>" + XmlEscape(key) + "</th><td>" + XmlEscape(value) + "</td></tr>\n";
}

}  // namespace

std::string PageFrame(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" +
         XmlEscape(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n" + body +
         "</body>\n</html>\n";
}

std::string FindPage(const MapScene& scene, const SvgDrawing& drawing) {
  const geocoder::ResultCodeText meaning = geocoder::DescribeResultCode(scene.parts, scene.context);
  std::string body = "<div class=\"page\">\n<div class=\"drawing\">\n" + drawing.svg +
                     "</div>\n<div class=\"panel\" id=\"panel\">\n";
  // The placeholder keeps the heading from being blank when the find had no text.
  body += "<h1>" + XmlEscape(scene.searchText.empty() ? "(empty search text)" : scene.searchText) +
          "</h1>\n";
  // The same flag picks the sentence under the result code further down, so the two cannot
  // disagree.
  body += scene.parts.failed ? "<p class=\"failed\" id=\"outcome\">Not found</p>\n"
                             : "<p class=\"found\" id=\"outcome\">Found</p>\n";
  // The session's reason, the same sentence the find JSON and batch give;
  // without one (a drawing made from the Find object alone), the code told.
  const std::string why =
      !scene.reason.empty() ? scene.reason : geocoder::ExplainNotFound(scene.parts, scene.context);
  if (!why.empty()) body += "<p class=\"why\" id=\"why\">" + XmlEscape(why) + "</p>\n";
  if (!scene.precision.empty()) {
    body += "<p class=\"small\" id=\"precision\">precision: " + XmlEscape(scene.precision) + "</p>\n";
  }

  body += "<h2>Search</h2>\n<table>\n";
  Row(body, "search text", scene.searchText);
  // With a region table the row shows even when its text is empty, which tells the reader that no
  // region was asked for; without one it shows only a text that was given.
  if (scene.context.regionTable || !scene.regionText.empty()) {
    Row(body, "region text", scene.regionText);
  }
  if (!scene.tableName.empty()) Row(body, "table", scene.tableName);
  if (!scene.crs.name.empty()) Row(body, "coordinate system", scene.crs.name);
  body += "</table>\n";

  // The code is printed as the scene carries it and is not added up again from the components
  // below.
  body += "<h2>Result code " + std::to_string(scene.code) + "</h2>\n<table id=\"result-code\">\n";
  body += "<tr><th>component</th><th>value</th><th>meaning</th></tr>\n";
  // Each text is a reference into `meaning`, which has to stay alive until the loop below is done.
  const struct {
    const char* name;
    int value;
    const std::string& text;
  } components[] = {{"name", scene.parts.name, meaning.name},
                    {"location", scene.parts.location, meaning.location},
                    {"region", scene.parts.region, meaning.region}};
  for (const auto& component : components) {
    body += std::string("<tr><td>") + component.name + "</td><td>" +
            std::to_string(component.value) + "</td><td>" + XmlEscape(component.text) +
            "</td></tr>\n";
  }
  body += "</table>\n<p class=\"small\">";
  body += scene.parts.failed ? "The find failed, so the code is the negated sum of the components."
                             : "The code is the sum of the components.";
  body += "</p>\n";

  // BuildScene sets this only when a number in the search text leads back to the result point, so
  // a found address can lack the section.
  if (scene.placement) {
    body += "<h2>Placement</h2>\n<table>\n";
    Row(body, "house number", std::to_string(scene.placement->houseNumber));
    // Every side but 1 is worded as the second, so the mark must hold 1 or 2.
    Row(body, "side",
        scene.placement->side == 1 ? "first (right of the segment's direction)"
                                   : "second (left of the segment's direction)");
    Row(body, "position", Num(scene.placement->percent, 1) + " % of the segment");
    Row(body, "inset", Num(scene.placement->insetPercent, 1) + " % at each end");
    body += "</table>\n";
  }

  if (!scene.fields.empty()) {
    body += "<h2>Matched row</h2>\n<table id=\"row-fields\">\n";
    // The fields keep the order they come in, which is the table's column order when they were
    // read by RowFields.
    for (const auto& field : scene.fields) Row(body, field.first, field.second);
    body += "</table>\n";
  }
  if (!scene.candidates.empty()) {
    body +=
        "<h2>Candidates</h2>\n<table id=\"candidate-list\">\n"
        "<tr><th>name</th><th>score</th></tr>\n";
    // A candidate without a point is still listed, with a note in place of its position.
    for (const CandidateMark& candidate : scene.candidates) {
      body += "<tr><td>" + XmlEscape(candidate.name) + (candidate.at ? "" : " (no location)") +
              "</td><td>" + std::to_string(candidate.score) + "</td></tr>\n";
    }
    body += "</table>\n";
  }
  if (!scene.attribution.empty()) {
    body += "<p class=\"small\">" + XmlEscape(scene.attribution) + "</p>\n";
  }
  // Closes the panel and the page opened at the top; a new section of the panel has to be appended
  // before this.
  body += "</div>\n</div>\n";
  // The search text goes in unescaped because PageFrame escapes the title.
  return PageFrame("geofind map: " + scene.searchText, body);
}

}  // namespace mapview
