-- Asset map: which assets make up each character. The engine does not read it
-- yet; it is kept empty until the character asset map is built.

return {}
