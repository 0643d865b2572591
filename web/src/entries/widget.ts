import { applyForceMotion } from '../styles';
import { renderPage } from '../lib/render-page';
import { WidgetApp } from '../pages/widget/WidgetApp';

applyForceMotion();
renderPage('widget-root', WidgetApp);
