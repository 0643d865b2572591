import '../styles/styles.css';
import { applyForceMotion } from '../styles';
import { renderPage } from '../lib/render-page';
import { SecurityNoticePopup } from '../pages/security-notice/SecurityNoticePopup';

applyForceMotion();
renderPage('security-notice-root', SecurityNoticePopup);
