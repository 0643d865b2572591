import '../styles/widget.css';
import { applyForceMotion } from '../styles';
import { renderPage } from '../lib/render-page';
import { WidgetApp } from '../pages/widget/WidgetApp';
import { startFirstLoad } from '../pages/widget/first-load';

applyForceMotion();
void startFirstLoad().then(() => renderPage('widget-root', WidgetApp));
