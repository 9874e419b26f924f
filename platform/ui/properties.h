// The names of the properties and notices that observers match (the Qt
// front above all): written once here, so that a misspelt name is a compile
// error instead of a change nobody sees. Property<T> members take their
// name from here; Notify(component, prop::Data) and the like for notices
// that are not a single property (see component.h).
#pragma once

namespace ui::prop {

inline constexpr char ActivePage[] = "ActivePage";
inline constexpr char ActiveView[] = "ActiveView";
inline constexpr char Align[] = "Align";
inline constexpr char Alignment[] = "Alignment";
inline constexpr char AllowGrayed[] = "AllowGrayed";
inline constexpr char Anchors[] = "Anchors";
inline constexpr char AutoSize[] = "AutoSize";
inline constexpr char Bands[] = "Bands";
inline constexpr char BevelInner[] = "BevelInner";
inline constexpr char BevelOuter[] = "BevelOuter";
inline constexpr char BevelWidth[] = "BevelWidth";
inline constexpr char BorderWidth[] = "BorderWidth";
inline constexpr char BrushColor[] = "Brush.Color";
inline constexpr char Caption[] = "Caption";
inline constexpr char Center[] = "Center";
inline constexpr char CharCase[] = "CharCase";
inline constexpr char Checkboxes[] = "Checkboxes";
inline constexpr char Checked[] = "Checked";
inline constexpr char Color[] = "Color";
inline constexpr char Columns[] = "Columns";
inline constexpr char Cursor[] = "Cursor";
inline constexpr char Data[] = "Data";
inline constexpr char DataField[] = "DataField";
inline constexpr char Date[] = "Date";
inline constexpr char Down[] = "Down";
inline constexpr char EditMask[] = "EditMask";
inline constexpr char Enabled[] = "Enabled";
inline constexpr char Flat[] = "Flat";
inline constexpr char Focus[] = "Focus";
inline constexpr char FontColor[] = "Font.Color";
inline constexpr char FontName[] = "Font.Name";
inline constexpr char FontSize[] = "Font.Size";
inline constexpr char FontStyle[] = "Font.Style";
inline constexpr char Glyph[] = "Glyph";
inline constexpr char GroupIndex[] = "GroupIndex";
inline constexpr char Height[] = "Height";
inline constexpr char Hide[] = "Hide";
inline constexpr char Hint[] = "Hint";
inline constexpr char ItemEnabled[] = "ItemEnabled";
inline constexpr char ItemIndex[] = "ItemIndex";
inline constexpr char Items[] = "Items";
inline constexpr char KeyValue[] = "KeyValue";
inline constexpr char Layout[] = "Layout";
inline constexpr char Left[] = "Left";
inline constexpr char Lines[] = "Lines";
inline constexpr char Max[] = "Max";
inline constexpr char MaxLength[] = "MaxLength";
inline constexpr char Menu[] = "Menu";
inline constexpr char Min[] = "Min";
inline constexpr char PageControl[] = "PageControl";
inline constexpr char Pages[] = "Pages";
inline constexpr char Panels[] = "Panels";
inline constexpr char Parent[] = "Parent";
inline constexpr char ParentColor[] = "ParentColor";
inline constexpr char ParentFont[] = "ParentFont";
inline constexpr char PasswordChar[] = "PasswordChar";
inline constexpr char PenColor[] = "Pen.Color";
inline constexpr char Picture[] = "Picture";
inline constexpr char Position[] = "Position";
inline constexpr char Proportional[] = "Proportional";
inline constexpr char ReadOnly[] = "ReadOnly";
inline constexpr char Row[] = "Row";
inline constexpr char Rows[] = "Rows";
inline constexpr char SelLength[] = "SelLength";
inline constexpr char SelStart[] = "SelStart";
inline constexpr char Selection[] = "Selection";
inline constexpr char Shape[] = "Shape";
inline constexpr char Show[] = "Show";
inline constexpr char ShowHint[] = "ShowHint";
inline constexpr char SimplePanel[] = "SimplePanel";
inline constexpr char SimpleText[] = "SimpleText";
inline constexpr char StockPicture[] = "StockPicture";
inline constexpr char State[] = "State";
inline constexpr char Stretch[] = "Stretch";
inline constexpr char Style[] = "Style";
inline constexpr char TabVisible[] = "TabVisible";
inline constexpr char Text[] = "Text";
inline constexpr char Top[] = "Top";
inline constexpr char Transparent[] = "Transparent";
inline constexpr char Value[] = "Value";
inline constexpr char ViewStyle[] = "ViewStyle";
inline constexpr char Visible[] = "Visible";
inline constexpr char Width[] = "Width";
inline constexpr char WordWrap[] = "WordWrap";
// Every font property starts with this.
inline constexpr char FontPrefix[] = "Font.";

}  // namespace ui::prop
