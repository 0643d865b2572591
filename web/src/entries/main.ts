import '../styles/styles.css';
import { applyForceMotion } from '../styles';
import { getPlatformClass } from '../lib/platform';
import { renderPage } from '../lib/render-page';
import { MainApp } from '../pages/main/MainApp';

applyForceMotion();
getPlatformClass();
renderPage('root', MainApp);
