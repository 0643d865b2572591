import '../styles/styles.css';
import { applyForceMotion } from '../styles';
import { renderPage } from '../lib/render-page';
import { UpdatePopup } from '../pages/update/UpdatePopup';

applyForceMotion();
renderPage('update-root', UpdatePopup);
