/* The FreeType modules the page links: the game draws one TrueType font, so the drivers of
   other font formats (Type 1, CFF, bitmap fonts...) and the SDF and SVG renderers stay out of
   the code a phone downloads. scripts/web builds FreeType with this list. */
FT_USE_MODULE(FT_Module_Class, autofit_module_class)
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, psnames_module_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
FT_USE_MODULE(FT_Renderer_Class, ft_raster1_renderer_class)
