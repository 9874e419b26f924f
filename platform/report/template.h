// Report templates as text: the bands and elements of a banded report
// (positions and sizes in millimetres, fonts, display formats and the names
// of the pipelines and fields they print), written and read in the
// system's own line format, so that templates can be stored in a database
// column, compared and edited by hand. One object a line:
//
//   KORVA-REPORT 1
//   report title="Termo" paper="210 297" margins="10 10 10 10" pipeline="Cargas"
//   band kind=detail name="ppDetailBand1" height=6
//   label name="lbl1" box="0 0 40 5" bold=1 caption="Carga"
//   field name="txt1" box="40 0 30 5" pipeline="Cargas" field="NUMERO" format="#,##0.00" align=right
//
// A template holds no code: a line of script, or a template in another
// format (a report designer's own), is refused with a message that says so.
#pragma once

#include <functional>
#include <string>

#include "platform/report/banded.h"
#include "platform/report/error.h"

namespace report {

// The rows behind a pipeline name (compared without regard to case);
// null when there is no such pipeline.
using PipelineResolver = std::function<RowSource*(const std::string& name)>;

// Replaces the report's bands, groups and page settings by the template's.
// Every pipeline the template names must resolve. Raises EReportError with
// the user's message and the line for a malformed template, one with a
// script, or one in another format.
void LoadTemplate(BandedReport& report, const std::string& text, const PipelineResolver& pipelines);

// The report in the template format. Pictures, bar codes and QR codes have
// no place in a template: a report holding one raises EReportError.
std::string SaveTemplate(const BandedReport& report);

}  // namespace report
