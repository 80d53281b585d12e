/*
 * Holds the picture window's commands as two constant tables and hands them out as read-only
 * spans. An entry carries a bit mask of the menus that list it, so one row can serve a main menu
 * and its popup. A button refers to its command or popup menu by text, which the compiler doesn't
 * check: renaming an entry means changing the buttons that name it too. TDrawBtn and TDrawBtn1,
 * for example, both name EnableDraw1. Nothing here creates actions or holds state, so whether a
 * command is enabled or checked has to be kept elsewhere.
 */
#include "PictureCommands.h"

namespace PictureCommands {

namespace {

// The masks below pair a main menu with the popup that repeats it. Here bit 0 and bit 9 give 1 +
// 512 = 513, and testing that value against Popup2 leaves 512, which is not zero, so the entry
// belongs there as well. All entries of the Edit group use this mask, so a new one written the
// same way shows up in both places.
constexpr unsigned EditMenus = Edit | Popup2;
// Bits 1 and 8, 2 + 256 = 258. A row has one caption and one pair of flags for all its places, so
// a command that must differ between the two menus needs two rows with separate names.
// Toolbar1Visible1 is a plain "Toolbar Visible" for View, and ToolbarVisible1 is a checkable
// "Toolbar Invisible" for Popup1. As separate names they are separate commands, and a change to
// one doesn't reach the other.
constexpr unsigned ViewMenus = View | Popup1;
// Bits 2 and 10, 4 + 1024 = 1028. Several rows of this group name one place only: ShearImage1 and
// UnderlayImage1 are for Image, MergePhotos1 and MorphImages1 for Popup3. RemoveRedEye1 and
// RemoveRedEye2 share a caption but are two commands, one for each menu, so code that handles or
// disables one has to consider the other. The processing and filter entries don't use this mask;
// their own single bit stands for a submenu.
constexpr unsigned ImageMenus = Image | Popup3;
// Bits 3 and 11, 8 + 2048 = 2056. The popup numbers skip 4 because PopupMenu4 is served by the
// ImageFilters bit. BalanceColors1 and HistogramContrast1 name Color alone and stay out of the
// popup, so the separator before BalanceColors1 belongs to the Color menu only.
constexpr unsigned ColorMenus = Color | Popup5;
// Bits 4 and 12, 16 + 4096 = 4112. SetObjecttoDrawThickness1 is the one row of the group with Draw
// alone. The flags after the mask go by position, separatorBefore and then checkable, so
// EnableDraw1 has to write false before its true; a single true would ask for a separator instead.
constexpr unsigned DrawMenus = Draw | Popup6;

// In menu order. Entries of one name are one command wherever they appear.
constexpr Entry kEntries[] = {
    {"UndoImageEdit1", "Undo", EditMenus},
    {"Cut1", "Cut", EditMenus, true},
    {"Copy1", "Copy", EditMenus},
    {"Paste1", "Paste", EditMenus},
    {"CropImage1", "Crop Image", EditMenus, true},
    {"SelectAreaRectangle1", "Select Area Rectangle", EditMenus, true, true},
    {"SelectCircularArea1", "Select Area Ellipse", EditMenus, false, true},
    {"SelectRoundedRectangleArea1", "Select Area Rounded Rectangle", EditMenus, false, true},
    {"SelectFreeHandArea1", "Select Area User Draw", EditMenus, false, true},
    {"CancelSelectedArea1", "Select None", EditMenus},

    {"ViewThumbNails1", "View Thumb Nails", ViewMenus},
    {"Normal1", "Normal", ViewMenus, true},
    {"Stretched1", "Stretched", ViewMenus},
    {"ZoomImage1", "Zoom Image", ViewMenus},
    {"FitImagetoWindow1", "Fit Image to Window", ViewMenus},
    {"SnapImagetoWindow1", "Snap Image to Window", ViewMenus},
    {"MagnifyingGlass1", "Magnifying Glass", Popup1},
    {"MagnifyingGlass2", "Magnifying Glass", View},
    {"Pan1", "Pan Window", ViewMenus, true, true},
    {"Toolbar1Visible1", "Toolbar Visible", View, true},
    {"ToolbarVisible1", "Toolbar Invisible", Popup1, true, true},

    {"FlipImage1", "Flip Image", ImageMenus},
    {"ReverseImage1", "Reverse Image", ImageMenus},
    {"Rotate1", "Rotate Image ", ImageMenus},
    {"ShearImage1", "Shear Image", Image},
    {"ResizeImage1", "Resize Image", ImageMenus},
    {"CountNumberofUniqueColors1", "Count Number of Unique Colors", ImageMenus, true},
    {"FillAreawithSelectedColor1", "Fill Area with Selected Color", ImageMenus},
    {"RemoveRedEye1", "Remove Red Eye", Popup3},
    {"RemoveRedEye2", "Remove Red Eye", Image},
    {"UnderlayImage1", "Underlay Image", Image},
    {"AddSoftShadow1", "Add Soft Shadow", ImageMenus, true},
    {"AddInnerShadow1", "Add Inner Shadow", ImageMenus},
    {"SetShadowColor1", "Set Shadow Color", ImageMenus},
    {"MergePhotos1", "Merge Photos", Popup3, true},
    {"MorphImages1", "Morph Images", Popup3},
    {"EncryptPictureorImage1", "Encrypt Picture or Image", ImageMenus, true},
    {"DeEncryptPictureorImage1", "Decrypt Picture or Image", ImageMenus},

    {"Posterize1", "Posterize", ImageProcessing},
    {"Mosiac1", "Mosiac", ImageProcessing},
    {"Average1", "Average", ImageProcessing},
    {"AddNoise1", "Add Noise", ImageProcessing},
    {"Oilify1", "Oilify", ImageProcessing},
    {"Solarize1", "Solarize", ImageProcessing},
    {"ImageEffects1", "Image Effects", ImageProcessing, true},
    {"Lens1", "Lens", ImageProcessing},
    {"Wave1", "Wave", ImageProcessing},
    {"Reflection1", "Reflection", ImageProcessing},
    {"RoundImage1", "Round Image", ImageProcessing},

    {"BlurFilter1", "Blur Filter", ImageFilters},
    {"EdgeFilter1", "Edge Filter", ImageFilters},
    {"Sobel1", "Sobel", ImageFilters},
    {"Emboss1", "Emboss", ImageFilters},
    {"HighPass1", "High Pass 1", ImageFilters, true},
    {"HighPass2", "High Pass 2", ImageFilters},
    {"HighPass3", "High Pass 3", ImageFilters},
    {"LowPass1", "Low Pass 1", ImageFilters},
    {"LowPass2", "Low Pass 2", ImageFilters},
    {"Median1", "Median", ImageFilters, true},
    {"Sharpen1", "Sharpen", ImageFilters},
    {"UnsharpMask1", "UnSharp Mask", ImageFilters},
    {"RemoveNoise1", "Remove Noise", ImageFilters},
    {"MotionBlur1", "Motion Blur", ImageFilters},
    {"LineSegment1", "Line Segment", ImageFilters},
    {"SmoothEdges1", "Smooth Edges", ImageFilters, true},
    {"Gradient1", "Gradient", ImageFilters},
    {"Laplacian1", "Laplacian", ImageFilters},
    {"Prewitt1", "Prewitt", ImageFilters},
    {"ShiftandDifference1", "Shift and Difference", ImageFilters},
    {"EdgeDetectEffect1", "Edge Detect Effect", ImageFilters},
    {"EdgeDetectStatistical1", "Edge Detect Statistical", ImageFilters},
    {"GaussianFilter1", "Gaussian Filter", ImageFilters},

    {"TBrightBtn2", "Brightness", ColorMenus},
    {"Contrast1", "Contrast", ColorMenus},
    {"Hue1", "Hue", ColorMenus},
    {"Saturation1", "Saturation", ColorMenus},
    {"IntensityDetect1", "Intensity Detect", ColorMenus},
    {"StretchIntensity1", "Stretch Intensity", ColorMenus},
    {"GammaCorrect1", "Gamma Correct", ColorMenus},
    {"Resolution1", "Resolution", ColorMenus},
    {"GrayScale1", "Gray Scale", ColorMenus, true},
    {"HalfTone1", "HalfTone", ColorMenus},
    {"InvertColor1", "Invert Color", ColorMenus},
    {"HistogramEqualize1", "Histogram Equalize", ColorMenus},
    {"AutoEnhanceImage1", "Auto Enhance Image", ColorMenus},
    {"CastColor1", "Cast Color", ColorMenus, true},
    {"WhiteBalance1", "White Balance", ColorMenus},
    {"Colorize1", "Colorize", ColorMenus},
    {"AdjustTint1", "Adjust Tint", ColorMenus},
    {"BalanceColors1", "Balance Colors", Color, true},
    {"HistogramContrast1", "Histogram Contrast", Color},

    {"EnableDraw1", "Enable Draw", DrawMenus, false, true},
    {"DisableDraw1", "Disable Draw", DrawMenus, false, true},
    {"SetObjecttoPoint1", "Set Object to Point", DrawMenus, true},
    {"SetObjecttoLine1", "Set Object to Line", DrawMenus},
    {"SetObjecttoEllipse1", "Set Object to Ellipse", DrawMenus},
    {"SetObjecttoRectangle1", "Set Object to Rectangle", DrawMenus},
    {"SetCirclePaintBrush1", "Set Circle Paint Brush", DrawMenus, true},
    {"SetRectanglarPaintBrush1", "Set Rectanglar Paint Brush", DrawMenus},
    {"SetSprayPaintBrush1", "Set Spray Paint Brush", DrawMenus},
    {"SetEraser1", "Set Eraser", DrawMenus},
    {"SetEraserColor1", "Set Eraser Color", DrawMenus},
    {"SetObjecttoDrawPenColor1", "Set Object to Draw Pen Color", DrawMenus, true},
    {"SetObjecttoDrawColor1", "Set Object to Draw Color", DrawMenus},
    {"SetObjecttoDrawPenThickness1", "Set Object to Draw Pen Thickness", DrawMenus},
    {"SetObjecttoDrawThickness1", "Set Object to Draw Thickness", Draw},
    {"SetObjecttoDrawBrushSize1", "Set Object to Draw Brush Size", DrawMenus},
    {"SetPaintBrushColor1", "Set Paint Brush Color", DrawMenus},
    {"SetClosedObjectFillColor1", "Set Closed Object Fill Color", DrawMenus},
    {"FillClosedObjects1", "Fill Closed Objects", DrawMenus, true},
    {"AutoFillCirclesandRectangles2", "Auto Fill Circles and Rectangles", DrawMenus, false, true},
    {"AddTexttoPicture1", "Add Text to Picture", DrawMenus, true},
    {"TAddShape1", "Add Shapes to Picture", DrawMenus},
    {"AddFrametoPicture1", "Add Frame to Picture", DrawMenus},

    {"HelpTableofContents1", "Help Table of Contents", Help},
    {"HelpwithPictureEditing1", "Help with Picture Editing", Help},
    {"HelpIndex1", "Search for Help Topics", Help},
    {"GettingStarted1", "Getting Started", Help, true},
    {"QuickTips1", "Quick Tips", Help},
    {"HelpAboutCorvel", "&About Lumora", Help, true},
};

// Buttons naming a "PopupMenuN" drop that menu down.
constexpr Button kButtons[] = {
    {"TNormalBtn", "Normal", "View Picture in Normal Mode", "Normal1", 1},
    {"TZoomBtn", "Zoom", "Zoom In", "ZoomImage1", 1},
    {"TBrightBtn", "Brightness", "Control Picture Brightness", "TBrightBtn2", 1},
    {"TContrastBtn", "Contrast", "Adjust Picture Contrast", "Contrast1", 1},
    {"TResizeBtn", "Resize", "Resize Picture", "ResizeImage1", 1},
    {"GammaBtn", "Gamma", "Gamma Correct Picture", "GammaCorrect1", 1},
    {"TResolBtn", "Resolution", "Adjust Picture Resolution", "Resolution1", 1},
    {"TRotateBtn", "Rotate", "Rotate Picture", "Rotate1", 1},
    {"TRedEyeBtn", "Red Eye", "Remove Red Eye", "RemoveRedEye1", 1},
    {"TInvertBtn", "Invert", "Invert Picture Colors", "InvertColor1", 1},
    {"TPosterizeBtn", "Hue", "Adjust Picture Hue", "Hue1", 1},
    {"EditBtn1", "Select", "Select Area of Picture to Edit", "PopupMenu2", 1},

    {"TViewBtn", "View", "Viewing Options", "PopupMenu1", 2},
    {"TImageBtn", "Image", "Picture Options", "PopupMenu3", 2},
    {"TColorBtn", "Color", "Picture Color Options", "PopupMenu5", 2},
    {"TDrawBtn2", "Draw", "Drawing on Picture Selections", "PopupMenu6", 2},
    {"TCopyBtn", "Copy/Paste", "Select, Copy and Paste", "PopupMenu2", 2},
    {"TImageFilterBtn", "Image Filters", "Picture Filters", "PopupMenu4", 2},
    {"THelpBtn", "Help", "Help with Picture Editing", "HelpwithPictureEditing1", 2},
    {"TUndoBtn", "Undo", "Undo Past Editing", "UndoImageEdit1", 2},
    {"TDrawBtn", "Off", "Enable Draw on the Picture", "EnableDraw1", 2},
    {"TTextBtn", "Text", "Add Text to Picture", "AddTexttoPicture1", 2},
    {"TRedoBTn", "Redo", "Undo Past Editing", "RedoImageEdit1", 2},

    {"TDrwPtBtn", "Draw Point", "Draw Point when Draw Enabled", "SetObjecttoPoint1", 3},
    {"TDrwLnBtn", "Draw Line", "Draw Line when Draw Enabled", "SetObjecttoLine1", 3},
    {"TDrwCrBtn", "Draw Circle", "Draw Circle when Draw Enabled", "SetObjecttoEllipse1", 3},
    {"TDrwRtBtn", "Draw Rectangle", "Draw Rectangle when Draw Enabled", "SetObjecttoRectangle1", 3},
    {"TDrwPenBtn", "Pen Size", "Set Pen Size", "SetObjecttoDrawPenThickness1", 3},
    {"TPenClrBtn", "Pen Color", "Set Pen Color", "SetObjecttoDrawPenColor1", 3},
    {"TBrshSzBtn", "Brush Size", "Set Paint Brush Size", "SetObjecttoDrawBrushSize1", 3},
    {"TBrshClrBtn", "Brush Color", "Set Paint Brush Color", "SetPaintBrushColor1", 3},
    {"TCirBrshBtn", "Circle Brush", "Set Circle Brush when Draw Enabled", "SetCirclePaintBrush1", 3},
    {"TSqrBrshBtn", "Square Brush", "Set Square Brush when Draw Enabled", "SetRectanglarPaintBrush1", 3},
    {"TSpryBrshBtn", "Spray Brush", "Set Spray Brush when Draw Enabled", "SetSprayPaintBrush1", 3},
    {"TDrawBtn1", "Draw Off", "Enable Draw on the Picture", "EnableDraw1", 3},
    {"THP1", "High Pass1", "Apply High Pass 1 Filter", "HighPass1", 3},
    {"THP2", "High Pass 2", "Apply High Pass 2 Filter", "HighPass2", 3},
    {"THP3", "High Pass 3", "Apply High Pass 3 Filter", "HighPass3", 3},
    {"TLP1", "Low Pass 1", "Apply Low Pass 1 Filter", "LowPass1", 3},
    {"TLP2", "Low Pass 2", "Apply Low Pass 1 Filter", "LowPass2", 3},
    {"TEdgeBtn", "Edge", "Smooth Picture Edges", "EdgeFilter1", 3},
    {"TSorbelBtn", "Sorbel", "Smooth Picture Edges", "EdgeFilter1", 3},
    {"TEmbossBtn", "Emboss", "Emboss Picture", "Emboss1", 3},
};

} // namespace

// One menu's content is found by walking the whole table and keeping the rows that have its bit,
// so the order of rows is the order within each menu. A row's neighbour can differ between menus:
// EncryptPictureorImage1 follows SetShadowColor1 in Image but MorphImages1 in Popup3, and its
// separator goes before it in both. Moving a row therefore has to be checked against every menu in
// its mask.
std::span<const Entry> entries()
{
    // The span takes its length from the array, so a new row needs no count changed. The array has
    // static storage, so callers may keep the span and pointers into it.
    return kEntries;
}

// Rows are grouped by toolbar number, 1 to 3. The command text is either a command's name or a
// popup's: TZoomBtn names ZoomImage1, while EditBtn1 and TCopyBtn both name PopupMenu2 from
// different toolbars. No entry name begins with "PopupMenu", so the text alone tells the two kinds
// apart, and new entries must keep it that way.
std::span<const Button> buttons()
{
    return kButtons;
}

} // namespace PictureCommands
