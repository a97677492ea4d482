#pragma once

class QPrintPreviewDialog;

// The preview's zoom box in the computer's number format ("68%", "12,5%"). The toolkit writes
// the zoom with a decimal point whatever the settings and reads it back the same way, so in
// Spanish settings it shows "68.0%" and a typed "150,5" did nothing; here the box shows and
// takes the regional decimal separator (a point still read where that is the separator).
void useRegionalZoomBox(QPrintPreviewDialog& preview);
